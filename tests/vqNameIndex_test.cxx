/*
 * Checks an index built over a list of variable pointers: asked about a variable, it answers a
 * group number for the variable's name and the places of the equal names that stand before it.
 * Short hand-written lists fix the rules for case, unlisted variables and repeated entries, then a
 * long random list is compared with plain loops. Every list is complete before an index is built
 * from it.
 */
#include "vqNameIndex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Variables made from names, owned here; `list` is what an index borrows.
struct Variables {
  // The constructor from names suppresses the implicit default one, which the tests that start
  // with an empty list need.
  Variables() = default;
  explicit Variables(const std::vector<std::string>& names) {
    for (const std::string& name : names) add(name);
  }
  // The variable lives on the heap, so its pointer stays good when owned grows. Pushing that
  // pointer into list once more lists the variable twice but still frees it once.
  kroVariable* add(const std::string& name) {
    owned.emplace_back(new kroVariable);
    owned.back()->name = name.c_str();
    list.push_back(owned.back().get());
    return owned.back().get();
  }
  std::vector<std::unique_ptr<kroVariable>> owned;
  std::vector<kroVariable*> list;
};

std::vector<int> places(const vqNameIndex::Namesakes& namesakes) {
  return std::vector<int>(namesakes.places, namesakes.places + namesakes.count);
}

TEST(vqNameIndex, AnswersTheNamesakesBeforeAPlace) {
  Variables variables({"ev", "x", "EV", "ev", "Ev2", "x"});
  // Not in the list by pointer, so no place limits the answer: "eV" gets 0, 2 and 3. "e" equals no
  // whole name and gets group -1.
  Variables unlisted({"eV", "X", "e"});
  vqNameIndex index(variables.list);
  struct Case {
    const char* name;
    const kroVariable* variable;
    int group;
    std::vector<int> places;
  } cases[] = {
      {"first of its name", variables.list[0], 0, {}},
      {"another name", variables.list[1], 1, {}},
      {"case ignored", variables.list[2], 0, {0}},
      {"two before", variables.list[3], 0, {0, 2}},
      {"a longer name is another", variables.list[4], 2, {}},
      {"second of another name", variables.list[5], 1, {1}},
      {"unlisted sees all of its name", unlisted.list[0], 0, {0, 2, 3}},
      {"unlisted, other name", unlisted.list[1], 1, {1, 5}},
      {"unlisted, unknown name", unlisted.list[2], -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vqNameIndex::Namesakes namesakes = index.namesakesBefore(c.variable);
    EXPECT_EQ(c.group, namesakes.group);
    EXPECT_EQ(c.places, places(namesakes));
  }
  // Counted after the queries, so asking for the unknown "e" must not have made a fourth group.
  EXPECT_EQ(3, index.groups());
}

// A variable the list holds twice is answered for its first place, while its second place
// still counts among the namesakes of later variables.
TEST(vqNameIndex, VariableListedTwiceCountsAtItsFirstPlace) {
  Variables variables({"a", "b", "a"});
  kroVariable* first = variables.list[0];
  variables.list.push_back(first);
  // Lands at place 4, behind the repeat of the first variable at place 3, so its namesakes are 0,
  // 2 and 3.
  kroVariable* last = variables.add("A");
  vqNameIndex index(variables.list);
  EXPECT_EQ(std::vector<int>{}, places(index.namesakesBefore(first)));
  EXPECT_EQ(std::vector<int>{0}, places(index.namesakesBefore(variables.list[2])));
  EXPECT_EQ((std::vector<int>{0, 2, 3}), places(index.namesakesBefore(last)));
}

TEST(vqNameIndex, EmptyListKnowsNoName) {
  Variables variables;
  vqNameIndex index(variables.list);
  kroVariable other;
  other.name = "ev";
  const vqNameIndex::Namesakes namesakes = index.namesakesBefore(&other);
  EXPECT_EQ(0, index.groups());
  EXPECT_EQ(-1, namesakes.group);
  EXPECT_EQ(0, namesakes.count);
}

// The index against a walk of the whole list, over enough variables to grow the tables and
// make probe runs, with names in mixed case and variables listed more than once.
TEST(vqNameIndex, MatchesAWalkOfTheList) {
  // The standard fixes the sequence for a given seed, so a failure can be repeated.
  std::mt19937 rng(7);
  Variables variables;
  for (int i = 0; i < 3000; ++i) {
    // About one entry in ten repeats an earlier pointer; i > 0 keeps the modulo from dividing by
    // zero.
    if (i > 0 && rng() % 10 == 0) {
      variables.list.push_back(variables.list[rng() % variables.list.size()]);
      continue;
    }
    std::string name = "name" + std::to_string(rng() % 400);
    for (char& c : name) {
      if (rng() % 2 == 0) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    variables.add(name);
  }
  Variables unlisted;
  // Sixty names, of which NAME406 and NAME413 lie beyond the 400 drawn above and so are surely
  // unknown.
  for (int k = 0; k < 420; k += 7) unlisted.add("NAME" + std::to_string(k));
  vqNameIndex index(variables.list);

  const std::vector<kroVariable*>& list = variables.list;
  std::vector<const kroVariable*> asked(list.begin(), list.end());
  asked.insert(asked.end(), unlisted.list.begin(), unlisted.list.end());
  std::vector<int> groupAtFirstPlace(list.size(), -2);  // -2: no name starts there
  for (const kroVariable* variable : asked) {
    // Stops at the variable's first place, or at list.size() for an unlisted one, which then sees
    // all its namesakes.
    size_t end = 0;
    while (end < list.size() && list[end] != variable) ++end;
    std::vector<int> expected;
    for (size_t i = 0; i < end; ++i) {
      if (list[i]->name == variable->name) expected.push_back(static_cast<int>(i));
    }
    const vqNameIndex::Namesakes namesakes = index.namesakesBefore(variable);
    ASSERT_EQ(expected, places(namesakes)) << variable->name.c_str() << " at " << end;
    size_t first = 0;
    while (first < list.size() && !(list[first]->name == variable->name)) ++first;
    if (first == list.size()) {
      EXPECT_EQ(-1, namesakes.group);
    } else if (groupAtFirstPlace[first] == -2) {
      groupAtFirstPlace[first] = namesakes.group;
    } else {
      EXPECT_EQ(groupAtFirstPlace[first], namesakes.group);
    }
  }
  // One group per name, numbered in the order the names first appear.
  int next = 0;
  for (int group : groupAtFirstPlace) {
    if (group != -2) {
      // Each listed variable was asked about, so every first place holds its group, and walking
      // the places in order must give 0, 1, 2 and so on.
      EXPECT_EQ(next++, group);
    }
  }
  EXPECT_EQ(next, index.groups());
}

}  // namespace
