/*
 * Checks how the meta directives of a page template decide which categories get a page, first one
 * directive at a time through kindOf(), then whole templates through read(). Both tests walk a
 * table of rows, and SCOPED_TRACE names the row when a check fails. In the second test each row's
 * text goes to a scratch file, is opened as a kroPageTemplate and is read by a fresh plan, which
 * then answers listsCategory(), searches() and givesPage().
 */
#include "kroIndexPlan.h"

#include <gtest/gtest.h>

#include <string>

#include "kroPageTemplate.h"
#include "test_support.h"

namespace {

TEST(kroIndexPlan, KindOfEachDirective) {
  struct Row {
    const char* meta;
    // The rest of the tag with its closing bracket, so kindOf() has to pick the value out of the
    // quotes itself.
    const char* content;
    kroIndexPlan::Kind kind;
    // Empty for every kind but kCategory, since only that kind carries a name.
    const char* category;
  };
  const Row rows[] = {
      {kroIndexPlan::kMetaName, "content=\"Tools\">", kroIndexPlan::kCategory, "Tools"},
      {kroIndexPlan::kMetaName, "content=\"none\">", kroIndexPlan::kCategory, "none"},
      {kroIndexPlan::kMetaName, "content=\"*\">", kroIndexPlan::kOtherCategories, ""},
      // A category may have any name, our own words included.
      {kroIndexPlan::kMetaName, "content=\"categories\">", kroIndexPlan::kCategory, "categories"},
      {kroIndexPlan::kOwnMetaName, "content=\"categories\">", kroIndexPlan::kOtherCategories, ""},
      {kroIndexPlan::kOwnMetaName, "CONTENT=\"Categories\">", kroIndexPlan::kOtherCategories, ""},
      {kroIndexPlan::kOwnMetaName, "content=\"folders\">", kroIndexPlan::kFolders, ""},
      {kroIndexPlan::kMetaName, "content=\"folders\">", kroIndexPlan::kCategory, "folders"},
      {kroIndexPlan::kOwnMetaName, "content=\"search\">", kroIndexPlan::kSearch, ""},
      {kroIndexPlan::kMetaName, "content=\"search\">", kroIndexPlan::kCategory, "search"},
      // A word of our own is never a category.
      {kroIndexPlan::kOwnMetaName, "content=\"Tools\">", kroIndexPlan::kUnknown, ""},
      {kroIndexPlan::kOwnMetaName, "content=\"*\">", kroIndexPlan::kUnknown, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.meta) + " " + row.content);
    // Starts empty for each row, so a name from the row before cannot show up where none is
    // expected.
    vqString category;
    EXPECT_EQ(row.kind, kroIndexPlan::kindOf(row.meta, row.content, &category));
    EXPECT_STREQ(row.category, category.c_str());
  }
}

TEST(kroIndexPlan, ReadsBothNamespacesOnce) {
  ScratchDir dir;
  struct Row {
    const char* name;
    const char* tpl;
    // Separate from getting a page: the folders row gives Misc a page yet expects false here.
    bool listsOthers;
    bool searches;
    const char* gets;     // categories, each followed by ",", that get a page
    const char* getsNot;  // and those that do not
  };
  const Row rows[] = {
      {"categories only",
       "<meta name=\"kroScriptor\" content=\"Tools\">\n<meta name=\"kroScriptor\" "
       "content=\"IO\">\n",
       false, false, "none,tools,IO,", "Misc,categories,"},
      {"our own word lists the others",
       "<meta name=\"kroScriptor\" content=\"Tools\">\n"
       "<meta name=\"kroScriptor-index\" content=\"categories\">\n",
       true, false, "none,Tools,Misc,", ""},
      {"the older spelling", "<meta name=\"kroScriptor\" content=\"*\">\n", true, false, "Misc,",
       ""},
      {"folders give every document a page",
       "<meta name=\"kroScriptor\" content=\"Tools\">\n"
       "<meta name=\"kroScriptor-index\" content=\"folders\">\n",
       false, false, "none,Tools,Misc,", ""},
      {"an unknown word of ours is no category",
       "<meta name=\"kroScriptor-index\" content=\"Tools\">\n", false, false, "none,", "Tools,"},
      {"search lists no category",
       "<meta name=\"kroScriptor\" content=\"Tools\">\n"
       "<meta name=\"kroScriptor-index\" content=\"search\">\n",
       false, true, "none,Tools,", "Misc,search,"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    kroPageTemplate tpl(dir.write("index.tpl", row.tpl).c_str(), "");
    ASSERT_TRUE(tpl.open());
    kroIndexPlan plan;
    // After read(), "none" can get a page though no directive names it, as in the row with the
    // unknown word.
    EXPECT_FALSE(plan.givesPage("none"));  // nothing read yet
    plan.read(tpl);
    // A category no directive names is listed only by a directive for all the others.
    EXPECT_EQ(row.listsOthers, plan.listsCategory("Misc"));
    EXPECT_EQ(row.searches, plan.searches());
    for (bool gets : {true, false}) {
      std::string list = gets ? row.gets : row.getsNot;
      // Every name needs its trailing comma, as text after the last one is ignored:
      // "none,tools,IO," has commas at 4, 10 and 13, giving three names, and the search from 14
      // ends the loop. An empty list checks nothing.
      for (size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos;
           at = comma + 1) {
        const std::string category = list.substr(at, comma - at);
        EXPECT_EQ(gets, plan.givesPage(category.c_str())) << category;
      }
    }
  }
}

}  // namespace
