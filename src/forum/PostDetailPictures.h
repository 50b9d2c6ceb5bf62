// PostDetailPictures: the bundled pictures the post detail shows as it
// opens (its top strip's back button, its background, its list's pull and
// end marks, its head's, its comment pad's and its rows' avatar
// placeholder), and their decoding ahead.
//
// Pushing the detail decodes each of them on the main thread when none is
// cached yet, a good part of the tap's pass. The board's list, whose rows
// open the detail, starts decodeDetailPicturesAhead() once its posts show:
// the global queue decodes them into UIImage::imageNamed's cache, a job a
// picture. A picture the detail asks for before the queue has it is decoded
// where it is asked, as it always was, so the main thread never waits for
// the queue. A forum test checks that the detail asks for no picture
// outside the list.
//
// Free functions and constants. Thread: main.
#pragma once

#include <array>

namespace forum {

// In the order the detail asks for them as it opens.
inline constexpr std::array<const char*, 14> kDetailPictures = {
    "nav_back_n.png",
    "nav_back_h.png",
    "login_bg.png",
    "pull_refresh.png",
    "footerview_nomore_icon.png",
    "topicImg_TopMark.png",
    "topic_more_n.png",
    "topic_more_s.png",
    "user_head_placehold.png",
    "comment_inputPad_bg.png",
    "im_send_btn.png",
    "im_send_btn_pressed.png",
    "comment_input_keyboard_btn.png",
    "comment_input_bg.png",
};

void decodeDetailPicturesAhead();

}  // namespace forum
