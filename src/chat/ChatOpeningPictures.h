// ChatOpeningPictures: the bundled pictures the chat screen shows as it
// opens (its top strip's, its hidden bar's, the tool bar's in each state,
// and its rows' bubbles, heads and resend mark), and their decoding ahead.
//
// Pushing the chat decodes some seventeen pictures on the main thread when
// none is cached yet, a good part of the push's pass. Whoever is about to
// open the chat (the customer-service connect flow, whose registration and
// login come before the push) starts decodeOpeningPicturesAhead(), which
// decodes them into UIImage::imageNamed's cache on the global queue. A
// picture the screen asks for before the queue has it is decoded where it
// is asked, as it always was (the first one decoded is kept), so the main
// thread never waits for the queue. Each picture is a job of its own, so
// the queue's workers decode several at once, taken in the order the screen
// asks for them: with the login's head start they stay ahead of the screen.
//
// A chat test checks that the screen asks for no picture outside the list.
//
// Free functions and constants. Thread: main.
#pragma once

#include <array>

namespace chat {

// In the order the screen asks for them as it opens (it also asks for an
// "arrow" that is not bundled).
inline constexpr std::array<const char*, 17> kOpeningPictures = {
    "nav_back_n.png",
    "nav_back_h.png",
    "back.png",
    "delete",
    "messageToolbarBg",
    "chatBar_record",
    "chatBar_keyboard",
    "chatBar_more",
    "chatBar_moreSelected",
    "chatBar_face",
    "chatBar_faceSelected",
    "chatBar_recordBg",
    "chatBar_recordSelectedBg",
    "chat_receiver_bg",
    "chat_sender_bg",
    "chatListCellHead",
    "messageSendFail.png",
};

// Starts decoding kOpeningPictures at the settings' screen scale on the
// global queue; names cached already are skipped there.
void decodeOpeningPicturesAhead();

}  // namespace chat
