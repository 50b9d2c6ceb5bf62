/*
 * Shows one course in a table row, with the texts, icons and lines painted by drawRect and the
 * button kept as a real view so that it can be tapped. setModel stores the record, restyles the
 * button and asks for a redraw; drawRect then reads the record and the row flags. The flag setters
 * do not ask for a redraw themselves, which is why they have to come before setModel.
 */
#include "schedule/ScheduleItemCell.h"

#include <array>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "schedule/ScheduleItemModel.h"
#include "ui/RowGround.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr const char* kLineColor = "#d7d7d7";
constexpr const char* kTextColor = "#686868";

}  // namespace

ScheduleItemCell::ScheduleItemCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

ScheduleItemCell::~ScheduleItemCell() = default;

void ScheduleItemCell::setUp() {
  UITableViewCell::setUp();
  const CGFloat w = UIScreen::mainScreen()->bounds().width();
  scheduleBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Placed from the screen's width, while drawRect measures the cell's own bounds; the two agree
  // when the cell is as wide as the screen. At 320 the button spans x 240 to 310.
  scheduleBtn_->setFrame({{w - 80, 45}, {70, 30}});
  scheduleBtn_->setTitle(kJoinTitle, UIControlState::Normal);
  scheduleBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
  scheduleBtn_->layer()->setCornerRadius(5);
  scheduleBtn_->setClipsToBounds(true);
  scheduleBtn_->layer()->setBorderWidth(0.5);
  scheduleBtn_->layer()->setBorderColor(colorWithHex(kLineColor));
  scheduleBtn_->addTarget(sharedSelf<ScheduleItemCell>(), &ScheduleItemCell::scheduleBtnTapped,
                          UIControlEvents::TouchUpInside);
  contentView()->addSubview(scheduleBtn_);
}

std::optional<std::string> ScheduleItemCell::formatWeek(std::int64_t day) {
  static constexpr std::array<const char*, 7> kNames = {"一", "二", "三", "四", "五", "六", "日"};
  // Checked before the cast below, where a day of 0 would turn into a huge index. Day 1 reads
  // entry 0 and day 7 entry 6.
  if (day < 1 || day > 7) return std::nullopt;
  return kNames[static_cast<std::size_t>(day - 1)];
}

void ScheduleItemCell::setModel(const std::shared_ptr<ScheduleItemModel>& model) {
  if (!model) return;
  model_ = model;
  const bool joined = model->selectStatus() != 0;
  // Title and both colours are set for either state, so a reused cell keeps nothing of the course
  // it showed before.
  scheduleBtn_->setTitle(joined ? kQuitTitle : kJoinTitle, UIControlState::Normal);
  scheduleBtn_->setBackgroundColor(colorWithHex(joined ? "#39ac69" : "#ffffff"));
  scheduleBtn_->setTitleColor(colorWithHex(joined ? "#ffffff" : kTextColor),
                              UIControlState::Normal);
  // The course id makes the identifier differ from row to row: id 42 gives
  // "scheduleList.button.42".
  scheduleBtn_->setAccessibilityIdentifier("scheduleList.button." +
                                           std::to_string(model->itemId()));
  // The texts are painted, not held in labels, so without this the cell would go on showing the
  // old course.
  setNeedsDisplay();
}

void ScheduleItemCell::scheduleBtnTapped() {
  if (auto delegate = delegate_.lock()) delegate->addSchedule(model_);
}

void ScheduleItemCell::drawRect(CGContext& context, const CGRect& rect) {
  UITableViewCell::drawRect(context, rect);
  const CGFloat w = bounds().width();
  // Drawn before the check for a record, so a cell without a course still has its lines.
  drawRowLines(context, bounds(), isFirtRow_, isLastRow_);
  if (!model_) return;

  const auto font = UIFont::systemFontOfSize(14);
  const auto grey = colorWithHex(kTextColor);
  const auto line = [&](const std::string& text, const CGRect& frame, const UIColor& color,
                        NSTextAlignment alignment) {
    context.drawText(text, frame, *font, color, alignment, NSLineBreakMode::ByTruncatingTail, 1);
  };
  if (model_->name() && !model_->name()->empty()) {
    // The name ends at 10 + (w - 120) = w - 110, just where the student count begins, so a long
    // name is cut before reaching it.
    line(*model_->name(), {{10, 10}, {w - 120, 15}}, *colorWithHex("#252525"),
         NSTextAlignment::Left);
  }
  line("有" + std::to_string(model_->selectNum()) + "位同学", {{w - 110, 10}, {100, 15}}, *grey,
       NSTextAlignment::Right);
  // A value the course lacks shows nothing after its prefix.
  const struct {
    std::string text;
    const char* icon;
    CGFloat y;
  } rows[] = {
      {"老师：" + model_->teacher().value_or(""), "schedule_teacher_icon.png", 37},
      {"教室：" + model_->addr().value_or(""), "schedule_room_icon.png", 62},
      {"节数：" + model_->timeText(), "schedule_section_icon.png", 87},
      {"周数：" + model_->weekDes().value_or(""), "schedule_week_icon.png", 112},
  };
  for (const auto& row : rows) {
    // The text ends at w - 85, 5 points short of the button at w - 80; widening it would run it
    // under the button.
    line(row.text, {{35, row.y}, {w - 120, 15}}, *grey, NSTextAlignment::Left);
    // If the icon cannot be loaded, the row keeps its text in the same place.
    if (auto icon = UIImage::imageNamed(row.icon)) {
      context.drawImageInRect(*icon, {{10, row.y}, {15, 16}});
    }
  }
}
