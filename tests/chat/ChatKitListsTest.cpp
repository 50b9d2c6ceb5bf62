// The chat kit's lists: the indexed chooser's sections (Chinese names by
// their pinyin, Latin ones by their first letter, "#" for the rest), its
// selection and its closing, and the search display with its bar: the
// results a search string filters in, the blocks, the cancel button.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "chat/BaseTableViewCell.h"
#include "chat/ChatTexts.h"
#include "chat/VQChooseViewController.h"
#include "chat/VQSearchBar.h"
#include "chat/VQSearchDisplayController.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILocalizedIndexedCollation.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace chat_kit_lists_test {

namespace {

// Drives the indexed chooser and the search display by calling their table and button methods
// directly, inside a window with a navigation controller. Records travel as std::any holding a
// std::string, and reading one back as any other type throws. The contacts delegate supplies the
// records, notes what the chooser hands over and decides whether it may close; closing shows up as
// a shorter navigation stack. For searching, a filter delegate refills the display's results on
// each change of the text. Blocks and delegates that affect loading are set before a controller is
// pushed, since the push loads its view.
std::vector<std::string> names(const std::vector<std::any>& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(std::any_cast<std::string>(r));
  return out;
}

// Takes the section first, as the tests think of a place, while the factory it calls takes the row
// first.
NSIndexPath path(int section, int row) {
  return NSIndexPath::indexPathForRow(row, section);
}

// Stands for the chooser's owner. Each hand-over is added to `chosen`, so the tests can tell "not
// called" (no entry) from "called with nothing" (one empty entry), and `mayClose` is the answer
// the chooser gets back.
class Contacts : public VQChooseViewControllerDelegate {
 public:
  std::optional<std::vector<std::any>> viewControllerLoadDataSource(
      VQChooseViewController&) override {
    ++loads;
    // Each string is wrapped as a std::string, the exact type the blocks and names() cast to.
    return std::vector<std::any>(records.begin(), records.end());
  }
  std::optional<bool> didFinishSelectedSources(VQChooseViewController&,
                                               const std::vector<std::any>& sources) override {
    chosen.push_back(names(sources));
    return mayClose;
  }
  // Eight names, out of order on purpose: two each for A, Z and "#", one each for B and L. The
  // other sections stay empty, which the index and header checks need.
  std::vector<std::string> records{"张三", "Alice", "李四", "bob", "123", "阿强", "Zoe", "@home"};
  std::vector<std::vector<std::string>> chosen;
  bool mayClose = false;
  int loads = 0;
};

}  // namespace

class ChatKitListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 375, 667));
    window->makeKeyAndVisible();
    // The plain root controller stays at the bottom of the stack, so a chooser that has closed
    // leaves exactly one controller.
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    window->setRootViewController(navigation);
  }
  // The locale override is static and would carry over into the next test, so it is reset even for
  // tests that never set it.
  void TearDown() override { NSLocale::setCurrentLocaleForTesting(""); }

  // A chooser of the contacts, indexed by their names, each section in
  // byte order, pushed.
  std::shared_ptr<VQChooseViewController> openChooser() {
    auto chooser = std::make_shared<VQChooseViewController>();
    chooser->setDelegate(contacts);
    chooser->setObjectComparisonStringBlock(
        [](const std::any& r) { return std::any_cast<std::string>(r); });
    // Plain string comparison goes by bytes. Chinese characters begin with a byte above the ASCII
    // range in UTF-8, so within a section Latin names come first: "Alice" before "阿强", "Zoe"
    // before "张三".
    chooser->setComparisonObjectSelector([](const std::any& a, const std::any& b) {
      return std::any_cast<std::string>(a) < std::any_cast<std::string>(b);
    });
    // Pushed only after the delegate and both blocks are in place, since the records are loaded
    // and sorted while the view loads.
    navigation->pushViewController(chooser, false);
    platform::RunLoop::main().advance(0.5);
    return chooser;
  }

  // The names in the section titled `title`.
  static std::vector<std::string> section(VQChooseViewController& chooser,
                                          const std::string& title) {
    const auto& titles = chooser.sectionTitles();
    // A title that isn't in the list gives the index just past the titles, which is still a valid
    // bucket, the extra empty one; the result is then an empty list and not an exception.
    const auto at = std::find(titles.begin(), titles.end(), title) - titles.begin();
    return names(chooser.dataSource().at(static_cast<std::size_t>(at)));
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UINavigationController> navigation;
  // Held by the fixture, so its notes can still be read after a chooser has been closed.
  std::shared_ptr<Contacts> contacts = std::make_shared<Contacts>();
};

TEST_F(ChatKitListsTest, TheCollationSectionsChineseByPinyinLatinByLetterAndTheRestUnderHash) {
  for (const char* locale : {"zh_CN", "en_US"}) {
    SCOPED_TRACE(locale);
    // The locale has to be set before the collation is fetched, and the fetch is repeated for each
    // locale.
    NSLocale::setCurrentLocaleForTesting(locale);
    const auto collation = UILocalizedIndexedCollation::currentCollation();
    const auto& titles = collation->sectionTitles();
    ASSERT_EQ(titles.size(), 27u);
    EXPECT_EQ(titles.front(), "A");
    EXPECT_EQ(titles[25], "Z");
    EXPECT_EQ(titles.back(), "#");
    auto titleOf = [&](const std::string& text) {
      return titles.at(static_cast<std::size_t>(collation->sectionForObject(text)));
    };
    // An accented letter goes under its base letter, so "Émile" is found under E. Digits, signs
    // and the empty text end up under "#". These hold in both locales, while the Chinese names are
    // checked only under zh_CN.
    const std::pair<const char*, const char*> cases[] = {
        {"Alice", "A"}, {"bob", "B"},   {"Émile", "E"}, {"Zoe", "Z"},
        {"123", "#"},   {"@home", "#"}, {"", "#"},
    };
    for (const auto& [text, title] : cases) EXPECT_EQ(titleOf(text), title) << text;
    if (std::string(locale) == "zh_CN") {
      const std::pair<const char*, const char*> chinese[] = {
          {"张三", "Z"}, {"李四", "L"}, {"阿强", "A"}, {"王五", "W"}, {"欧阳", "O"}};
      for (const auto& [text, title] : chinese) EXPECT_EQ(titleOf(text), title) << text;
    }
  }
}

TEST_F(ChatKitListsTest, TheChooserSectionsItsRecordsAndIndexesOnlyFilledSections) {
  auto chooser = openChooser();
  EXPECT_EQ(contacts->loads, 1);
  ASSERT_TRUE(chooser->indexCollation());
  ASSERT_EQ(chooser->sectionTitles().size(), 27u);
  // With 27 titles the buckets run from 0 to 27, and the last one belongs to no title. Code that
  // walks the buckets must not use their index to look up a title unchecked.
  ASSERT_EQ(chooser->dataSource().size(), 28u) << "a bucket per title and one after them";
  EXPECT_EQ(section(*chooser, "A"), (std::vector<std::string>{"Alice", "阿强"}));
  EXPECT_EQ(section(*chooser, "B"), (std::vector<std::string>{"bob"}));
  EXPECT_EQ(section(*chooser, "L"), (std::vector<std::string>{"李四"}));
  EXPECT_EQ(section(*chooser, "Z"), (std::vector<std::string>{"Zoe", "张三"}));
  EXPECT_EQ(section(*chooser, "#"), (std::vector<std::string>{"123", "@home"}));
  EXPECT_TRUE(chooser->dataSource().back().empty());

  auto& table = *chooser->tableView();
  EXPECT_EQ(chooser->sectionIndexTitlesForTableView(table),
            (std::vector<std::string>{"A", "B", "L", "Z", "#"}));
  // Headers only over filled sections, with their titles.
  EXPECT_EQ(chooser->heightForHeaderInSection(table, 0), 22);
  EXPECT_EQ(chooser->heightForHeaderInSection(table, 2), 0);
  EXPECT_FALSE(chooser->viewForHeaderInSection(table, 2));
  auto header = chooser->viewForHeaderInSection(table, 0);
  ASSERT_TRUE(header && !header->subviews().empty());
  EXPECT_EQ(std::dynamic_pointer_cast<UILabel>(header->subviews()[0])->text(), "A");
  EXPECT_EQ(chooser->heightForRowAtIndexPath(table, path(0, 0)), 50);
  EXPECT_TRUE(chooser->canEditRowAtIndexPath(table, path(0, 0)));

  // With this switch the empty sections are listed too, so C now has a header. The bucket after
  // the titles still gets none.
  chooser->setShowAllIndex(true);
  EXPECT_EQ(chooser->sectionIndexTitlesForTableView(table), chooser->sectionTitles());
  EXPECT_EQ(chooser->heightForHeaderInSection(table, 2), 22);
  EXPECT_EQ(chooser->heightForHeaderInSection(table, 27), 0) << "the last bucket has no title";

  // An empty text has no section here and gives -1, although the collation itself puts it under
  // "#". Otherwise the result counts from A as 0: Z is 25, and "王" falls under W, 22.
  EXPECT_EQ(chooser->sectionForString(""), -1);
  EXPECT_EQ(chooser->sectionForString("zoe"), 25);
  EXPECT_EQ(chooser->sectionForString("王"), 22);
  // Without the text block no record finds a section.
  chooser->setObjectComparisonStringBlock({});
  for (const auto& bucket : chooser->sortRecords({std::string("Alice")})) {
    EXPECT_TRUE(bucket.empty());
  }
}

TEST_F(ChatKitListsTest, TheChooserHandsOverThePickedRecordsInPickingOrderWhenDone) {
  auto chooser = openChooser();
  auto& table = *chooser->tableView();
  // The places follow from the sorting: "张三" is the second of Z (25), after "Zoe"; "Alice" is the
  // first of A (0); "bob" is alone in B (1).
  const NSIndexPath zhang = path(25, 1), alice = path(0, 0), bob = path(1, 0);
  // The first path comes twice. Selecting it again neither adds it a second time nor takes it
  // away, and it keeps its first position; only deselecting removes a path, as with "bob".
  for (const auto& p : {zhang, alice, zhang, bob}) chooser->didSelectRowAtIndexPath(table, p);
  chooser->didDeselectRowAtIndexPath(table, bob);
  EXPECT_EQ(chooser->selectedIndexPaths(), (std::vector<NSIndexPath>{zhang, alice}));

  // "choose" starts editing; pressed again it ends it and is done; a
  // delegate saying no keeps the screen.
  auto button = std::dynamic_pointer_cast<UIButton>(chooser->rightBarButtonItem()->customView());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->titleForState(UIControlState::Normal),
            chat::text::localized(chat::text::kChoose));
  chooser->chooseAction(*button);
  EXPECT_TRUE(table.isEditing());
  EXPECT_TRUE(contacts->chosen.empty());
  chooser->chooseAction(*button);
  EXPECT_FALSE(table.isEditing());
  ASSERT_EQ(contacts->chosen.size(), 1u);
  // The order is that of picking, not of the table, where "Alice" would come before "张三".
  EXPECT_EQ(contacts->chosen[0], (std::vector<std::string>{"张三", "Alice"}));
  // Time is given for a closing animation before the stack is checked, so that a chooser wrongly
  // on its way out would be noticed.
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(navigation->topViewController(), chooser);

  // The delegate is asked anew each time, so after a refusal the same chooser can still be closed
  // once the answer changes.
  contacts->mayClose = true;
  chooser->doneAction();
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(ChatKitListsTest, WithASelectionBlockOrEditingFromTheStartTheChooserActsAtOnce) {
  auto chooser = std::make_shared<VQChooseViewController>();
  chooser->setDelegate(contacts);
  chooser->setDefaultEditing(true);
  chooser->setObjectComparisonStringBlock(
      [](const std::any& r) { return std::any_cast<std::string>(r); });
  std::vector<std::string> picked;
  // With this block set, a tap goes straight to it with the record and isn't added to the selected
  // paths. Section 11 in the check below is L.
  chooser->setDidSelectRowAtIndexPathCompletion(
      [&](const std::any& r) { picked.push_back(std::any_cast<std::string>(r)); });
  // Overrides the default row height of 50 and gets the record, not the path.
  chooser->setHeightForRowAtIndexPathCompletion([](const std::any&) { return 64.0; });
  int loadedWith = 0, blockRuns = 0;
  chooser->setViewDidLoadBlock([&](VQChooseViewController& c) {
    if (&c == chooser.get()) ++loadedWith;
  });
  // The block would supply an empty list. The row found later under L shows that the records came
  // from the delegate instead.
  chooser->setLoadDataSourceBlock([&](VQChooseViewController&) {
    ++blockRuns;
    return std::vector<std::any>{};
  });
  navigation->pushViewController(chooser, false);
  platform::RunLoop::main().advance(0.5);
  EXPECT_EQ(loadedWith, 1);
  EXPECT_EQ(blockRuns, 0) << "kept, never run";
  EXPECT_TRUE(chooser->tableView()->isEditing());
  auto& table = *chooser->tableView();
  chooser->didSelectRowAtIndexPath(table, path(11, 0));
  EXPECT_EQ(picked, (std::vector<std::string>{"李四"}));
  EXPECT_TRUE(chooser->selectedIndexPaths().empty());
  EXPECT_EQ(chooser->heightForRowAtIndexPath(table, path(11, 0)), 64);

  // "down" is done at once: nothing picked, no delegate answer needed.
  auto button = std::dynamic_pointer_cast<UIButton>(chooser->rightBarButtonItem()->customView());
  EXPECT_EQ(button->titleForState(UIControlState::Normal),
            chat::text::localized(chat::text::kDown));
  contacts->mayClose = true;
  button->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  platform::RunLoop::main().advance(1);
  // One entry that is itself empty: the delegate was called once, with no records. It had been set
  // to agree, so the chooser leaves the stack.
  EXPECT_EQ(contacts->chosen, (std::vector<std::vector<std::string>>{{}}));
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

namespace {

// Filters the contacts by the search string into the display's results.
class Filter : public UISearchDisplayDelegate {
 public:
  bool shouldReloadTableForSearchString(UISearchDisplayController& controller,
                                        const std::string& text) override {
    // The downcast is valid because this delegate is only ever given to a
    // VQSearchDisplayController; the base class has no results list to fill.
    auto& display = static_cast<VQSearchDisplayController&>(controller);
    // The list belongs to the display and survives from one keystroke to the next, so without
    // clearing it the matches would pile up.
    display.resultsSource().clear();
    for (const auto& name : all) {
      // An empty search text is found at position 0 of any string and would let each name in, so
      // it is ruled out first and gives no results.
      if (!text.empty() && name.find(text) != std::string::npos) {
        display.resultsSource().push_back(name);
      }
    }
    // Returning true asks for the table to be reloaded, which makes the row counts follow the new
    // results.
    return true;
  }
  std::vector<std::string> all{"张三", "张小明", "李四", "Alice"};
};

}  // namespace

TEST_F(ChatKitListsTest, TheSearchBarIsAPlainRoundedFieldWithItsOwnCancelTitle) {
  auto bar = UIView::make<VQSearchBar>(CGRectMake(0, 0, 320, 44));
  for (const auto& view : bar->subviews()) {
    EXPECT_FALSE(std::dynamic_pointer_cast<UISearchBarBackground>(view));
  }
  const auto& field = bar->searchField();
  // A margin of 8 on each side: 320 less 16 is 304 wide, 44 less 16 is 28 high.
  EXPECT_EQ(field->frame(), CGRectMake(8, 8, 304, 28));
  EXPECT_EQ(field->layer()->cornerRadius(), 6);
  EXPECT_TRUE(field->layer()->masksToBounds());
  EXPECT_FALSE(field->background());
  bar->setCancelButtonTitle("取消");
  EXPECT_EQ(bar->cancelButton()->titleForState(UIControlState::Normal), "取消");
}

TEST_F(ChatKitListsTest, TheSearchDisplayListsWhatTheSearchStringFiltersIn) {
  auto contents = std::make_shared<UIViewController>();
  navigation->pushViewController(contents, false);
  auto bar = UIView::make<VQSearchBar>(CGRectMake(0, 0, 375, 44));
  contents->view()->addSubview(bar);
  auto display = std::make_shared<VQSearchDisplayController>();
  display->initWithSearchBar(bar, contents);
  auto filter = std::make_shared<Filter>();
  display->setDelegate(filter);
  EXPECT_EQ(display->searchResultsTitle(), chat::text::localized(chat::text::kSearchResults));
  EXPECT_TRUE(display->resultsSource().empty());
  EXPECT_FALSE(display->isActive());

  // Typing filters, and the list below the bar shows the results.
  ASSERT_TRUE(bar->searchField()->becomeFirstResponder());
  // Inserting text acts like typing: it starts the search and runs the filter, with no further
  // call by the test. "张" matches two of the four names.
  bar->searchField()->insertText("张");
  EXPECT_TRUE(display->isActive());
  EXPECT_TRUE(bar->showsCancelButton());
  auto table = display->searchResultsTableView();
  EXPECT_EQ(table->superview(), contents->view());
  // The table begins where the bar of height 44 ends, so the bar stays reachable during the
  // search.
  EXPECT_EQ(table->frame().minY(), 44);
  EXPECT_EQ(names(display->resultsSource()), (std::vector<std::string>{"张三", "张小明"}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
  // The character is appended, so the search text is now "张小" and only "张小明" remains. The checks
  // further down rely on that being row 0.
  bar->searchField()->insertText("小");
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);

  // Without blocks: contact rows 50 high, not editable, the delete style.
  auto cell = display->cellForRowAtIndexPath(*table, path(0, 0));
  EXPECT_TRUE(std::dynamic_pointer_cast<BaseTableViewCell>(cell));
  EXPECT_EQ(cell->reuseIdentifier(), "ContactListCell");
  EXPECT_EQ(display->heightForRowAtIndexPath(*table, path(0, 0)), 50);
  EXPECT_FALSE(display->canEditRowAtIndexPath(*table, path(0, 0)));
  EXPECT_EQ(display->editingStyleForRowAtIndexPath(*table, path(0, 0)),
            UITableViewCellEditingStyle::Delete);
  display->didSelectRowAtIndexPath(*table, path(0, 0));  // no block: nothing

  // The blocks answer instead.
  std::vector<std::string> heard;
  // A single cell kept outside the block, so the check can compare identity and show that the
  // block's own cell is returned and not a contact cell.
  auto own = UIView::make<UITableViewCell>(UITableViewCellStyle::Default, "own");
  display->setCellForRowAtIndexPathCompletion(
      [&](UITableView&, const NSIndexPath&) { return own; });
  display->setCanEditRowAtIndexPath([](UITableView&, const NSIndexPath&) { return true; });
  display->setHeightForRowAtIndexPathCompletion(
      [](UITableView&, const NSIndexPath& p) { return 40.0 + p.row(); });
  // The block gets only the path, so the record has to be looked up in the results, whose order is
  // that of the rows.
  display->setDidSelectRowAtIndexPathCompletion([&](UITableView&, const NSIndexPath& p) {
    heard.push_back("select " +
                    names(display->resultsSource()).at(static_cast<std::size_t>(p.row())));
  });
  display->setDidDeselectRowAtIndexPathCompletion(
      [&](UITableView&, const NSIndexPath&) { heard.push_back("deselect"); });
  // The editing style is a plain value and not a block; it replaces the delete style returned
  // before.
  display->setEditingStyle(UITableViewCellEditingStyle::Insert);
  EXPECT_EQ(display->cellForRowAtIndexPath(*table, path(0, 0)), own);
  EXPECT_TRUE(display->canEditRowAtIndexPath(*table, path(0, 0)));
  EXPECT_EQ(display->heightForRowAtIndexPath(*table, path(0, 0)), 40);
  EXPECT_EQ(display->editingStyleForRowAtIndexPath(*table, path(0, 0)),
            UITableViewCellEditingStyle::Insert);
  display->didSelectRowAtIndexPath(*table, path(0, 0));
  display->didDeselectRowAtIndexPath(*table, path(0, 0));
  EXPECT_EQ(heard, (std::vector<std::string>{"select 张小明", "deselect"}));

  // Cancel ends the search.
  bar->cancelButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_FALSE(display->isActive());
  EXPECT_EQ(bar->text(), "");
  EXPECT_FALSE(table->superview());
  EXPECT_FALSE(bar->showsCancelButton());
}

}  // namespace chat_kit_lists_test
