// author: the kroScriptor team
// description: What the index template lists, read once per run
// revision: 12/17/26 the search directive
// category: Project driver

#include "kroIndexPlan.h"

#include <string.h>

#include "kroPageTemplate.h"

// Sorts each index directive into a kind and folds the kinds into a set of named categories and
// three flags, which answer the later queries without another look at the template. read() must
// come first, as givesPage() refuses every category until then. kindOf() keeps no state, so a
// single directive can also be classified on its own.
const char kroIndexPlan::kMetaName[] = "\"kroScriptor\"";
const char kroIndexPlan::kOwnMetaName[] = "\"kroScriptor-index\"";

namespace {

const char kOlderOtherCategories[] = "*";
const char kOtherCategoriesWord[] = "categories";
const char kFoldersWord[] = "folders";
const char kSearchWord[] = "search";

}  // namespace

kroIndexPlan::Kind kroIndexPlan::kindOf(const char* metaName, const vqString& content,
                                        vqString* category) {
  const vqString value = kroPageTemplate::quotedValue(content);
  if (strcmp(metaName, kOwnMetaName) == 0) {
    if (value == kOtherCategoriesWord) return kOtherCategories;
    if (value == kFoldersWord) return kFolders;
    return value == kSearchWord ? kSearch : kUnknown;
  }
  // Only this namespace reaches here, so "folders" is an ordinary category name in it. *category
  // is written for kCategory alone.
  if (value == kOlderOtherCategories) return kOtherCategories;
  *category = value;
  return kCategory;
}

void kroIndexPlan::read(const kroPageTemplate& index) {
  *this = kroIndexPlan();
  found_ = true;
  for (const char* metaName : {kMetaName, kOwnMetaName}) {
    vqString category;
    for (const vqString& content : index.directiveContents(metaName)) {
      switch (kindOf(metaName, content, &category)) {
        case kCategory:
          named_.insert(category);
          break;
        case kOtherCategories:
          listsOthers_ = true;
          break;
        case kFolders:
          listsFolders_ = true;
          break;
        case kSearch:
          searches_ = true;
          break;
        case kUnknown:
          break;
      }
    }
  }
}

bool kroIndexPlan::listsCategory(const vqString& category) const {
  // With only "categories" present, "none" gives false here, yet givesPage("none") is true.
  return named_.count(category) != 0 || (listsOthers_ && category != "none");
}

bool kroIndexPlan::givesPage(const vqString& category) const {
  return found_ && (listsFolders_ || category == "none" || listsCategory(category));
}
