// The request description: its defaults, its parameter wrapping, and what its
// progress views do to the button or label they sit in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "StubLoading.h"
#include "net/TLAnimatingView.h"
#include "net/TLRequestSetup.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace {

TEST(RequestSetupTest, FreshDescriptionHasTheDefaultsOfEveryCall) {
  auto a = TLRequestSetup::model();
  auto b = TLRequestSetup::model();
  EXPECT_EQ(a->reqeustMethod(), "POST");
  EXPECT_TRUE(a->specialParams());
  EXPECT_TRUE(a->exceptionUsed());
  EXPECT_EQ(a->parseType(), 0);
  EXPECT_EQ(a->timeOut(), 0);
  EXPECT_EQ(a->retryIndex(), -1);
  EXPECT_EQ(a->functionType(), 1);
  EXPECT_FALSE(a->showDailog() || a->canCancel() || a->shouldCache() || a->synchronous());
  EXPECT_EQ(a->identifier().size(), 36u);
  EXPECT_EQ(b->identifier().size(), 36u);
  EXPECT_NE(a->identifier(), b->identifier());
}

TEST(RequestSetupTest, ParametersBecomeOneJSONTextUnderTheKey) {
  auto setup = TLRequestSetup::model();
  setup->convertToJSONStrWithParams(nullptr, "body");
  EXPECT_TRUE(setup->params().is_null());

  setup->convertToJSONStrWithParams({{"name", "食堂"}, {"page", 1}}, "body");
  ASSERT_EQ(setup->params().size(), 1u);
  ASSERT_TRUE(setup->params()["body"].is_string());  // a text, not a nested object
  EXPECT_EQ(setup->params()["body"], R"({"name":"食堂","page":1})");

  // Invalid UTF-8 in user text is replaced, never thrown on.
  setup->convertToJSONStrWithParams({{"t", std::string("a\xff")}}, "body");
  EXPECT_EQ(setup->params()["body"], "{\"t\":\"a\xEF\xBF\xBD\"}");
}

TEST(RequestSetupTest, IndicatorAndLoadingBoxEachGiveTheirOwnHostBack) {
  auto button = UIView::make<UIButton>();
  button->setTitle("Send", UIControlState::Normal);
  auto buttonImage = std::make_shared<UIImage>(1, 1, std::vector<std::uint8_t>(4, 255));
  button->setImage(buttonImage, UIControlState::Normal);
  auto label = UIView::make<UILabel>();
  label->setText("Loading list");
  auto indicator = UIView::make<UIActivityIndicatorView>();
  auto loading = UIView::make<StubLoading>();
  button->addSubview(indicator);
  label->addSubview(loading);

  auto setup = TLRequestSetup::model();
  setup->setActivity(indicator);
  setup->setLoading(loading);
  setup->showActivity(true);
  setup->showLoading(true);
  EXPECT_TRUE(button->titleLabel()->isHidden());
  EXPECT_EQ(button->imageForState(UIControlState::Normal), nullptr);
  EXPECT_EQ(indicator->activityIndicatorViewStyle(), UIActivityIndicatorViewStyle::Gray);
  EXPECT_EQ(label->text(), "");
  EXPECT_TRUE(indicator->isAnimating());
  EXPECT_TRUE(loading->animating);

  setup->showLoading(false);
  EXPECT_EQ(label->text(), "Loading list");
  EXPECT_TRUE(button->titleLabel()->isHidden());  // the indicator still runs
  setup->showActivity(false);
  EXPECT_FALSE(button->titleLabel()->isHidden());
  EXPECT_EQ(button->imageForState(UIControlState::Normal), buttonImage);
  EXPECT_EQ(label->text(), "Loading list");
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_FALSE(loading->animating);
}

TEST(RequestSetupTest, IndicatorInAPlainViewOnlyAnimates) {
  auto host = UIView::make<UIView>();
  auto indicator = UIView::make<UIActivityIndicatorView>();
  host->addSubview(indicator);
  auto setup = TLRequestSetup::model();
  setup->setActivity(indicator);
  setup->showActivity(true);
  EXPECT_TRUE(indicator->isAnimating());
  EXPECT_EQ(indicator->activityIndicatorViewStyle(), UIActivityIndicatorViewStyle::White);
  setup->showActivity(false);
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_EQ(indicator->superview(), host);
  setup->showLoading(true);  // no loading box: nothing happens
}

// A record is taken once, and only as the type it was made as: a caller
// that asks for another type gets none (rather than the object read as
// that type) and leaves the record for the right one.
TEST(RequestSetupTest, AReplyRecordIsTakenOnceAndOnlyAsItsOwnType) {
  struct Models {
    int count = 3;
  };
  auto setup = TLRequestSetup::model();
  EXPECT_FALSE(setup->takeReplyRecord());
  setup->setReplyRecord(TLRequestSetup::ReplyRecord::of(std::make_shared<Models>()));
  auto record = setup->takeReplyRecord();
  EXPECT_FALSE(setup->takeReplyRecord()) << "the setup gave it away";
  EXPECT_FALSE(record.take<int>());
  ASSERT_TRUE(record);
  const auto models = record.take<Models>();
  ASSERT_TRUE(models);
  EXPECT_EQ(models->count, 3);
  EXPECT_FALSE(record);
  EXPECT_FALSE(record.take<Models>());
  EXPECT_FALSE(TLRequestSetup::ReplyRecord::of(std::shared_ptr<Models>()));
}

}  // namespace
