// author: the kroScriptor team
// description: The data of the index page's search, as script files
// revision: 12/17/26 search on the index page
// category: Project driver

#include "kroSearchData.h"

#include <stdio.h>

#include "kroHtml.h"

namespace {

// Each data file is one statement: files() writes kPush, a complete object and then kPushEnd, so a
// change to either half must keep the parentheses balanced.
const char kPush[] = "(window.kroSearch=window.kroSearch||[]).push(";
const char kPushEnd[] = ");\n";
// files() builds shard names from these pieces and isFileName() matches against them, so both
// sides change together.
const char kShardStart[] = "kroSearch-";
const char kShardEnd[] = ".js";

// 24 bytes hold the sign, the 19 digits and the terminator of a 64-bit long, so snprintf() never
// truncates and n is the exact length to append.
void appendNumber(std::string* out, long number) {
  char digits[24];
  const int n = snprintf(digits, sizeof(digits), "%ld", number);
  out->append(digits, static_cast<size_t>(n));
}

}  // namespace

const char kroSearchData::kFileName[] = "kroSearch.js";

// Names are not compared, so adding the same one twice gives two indices.
int kroSearchData::addCategory(std::string_view name) {
  categories_.emplace_back(name);
  return static_cast<int>(categories_.size()) - 1;
}

// A file's position in files_ is the number its function groups carry, so the order of calls fixes
// the numbering. symbols is kept as a pointer and dereferenced unchecked later; it must not be
// null.
void kroSearchData::addFile(std::string_view page, std::string_view file, int category,
                            const kroSymbolList* symbols) {
  files_.push_back(Entry{std::string(page), std::string(file), category, symbols});
}

long kroSearchData::functionCount() const {
  long count = 0;
  for (const Entry& entry : files_) count += entry.symbols->size();
  return count;
}

long kroSearchData::symbolCount() const {
  long count = static_cast<long>(categories_.size() + files_.size());
  for (const Entry& entry : files_) count += entry.symbols->classCount();
  return count + functionCount();
}

// "Init" and "init" share the key i, while "~Reader", "_x" and an empty name get "_". The result
// is always ASCII and never 0, which the used table in files() and the "no filter" key of
// appendFunctions() rely on.
char kroSearchData::shardKey(std::string_view name) {
  const char c = name.empty() ? '_' : name[0];
  if (c >= 'a' && c <= 'z') return c;
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return '_';
}

bool kroSearchData::isFileName(std::string_view name) {
  if (name == kFileName) return true;
  const size_t start = sizeof(kShardStart) - 1;
  const size_t end = sizeof(kShardEnd) - 1;
  // The length test comes first because substr() throws when its start lies past the end.
  // "kroSearch-a.js" passes with 10 + 1 + 3 = 14 characters. An upper-case key is refused below,
  // as shardKey() folds it.
  if (name.size() != start + 1 + end || name.substr(0, start) != kShardStart ||
      name.substr(start + 1) != kShardEnd) {
    return false;
  }
  const char key = name[start];
  return key == '_' || (key >= 'a' && key <= 'z');
}

void kroSearchData::appendString(std::string* out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out->push_back('"');
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(static_cast<char>(c));
      ++i;
    } else if (c < 0x20 || c == 0x7F || c == '<') {
      out->append("\\u00");
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 0xF]);
      ++i;
    } else if (c < 0x80) {
      out->push_back(static_cast<char>(c));
      ++i;
    } else {
      const size_t length = kroHtml::utf8Length(s + i, s + n);
      if (length == 0) {
        // Only one byte is skipped, so decoding resumes at the very next byte and a valid
        // character after a bad byte survives.
        out->append("\\ufffd");
        ++i;
      } else if (length == 3 && c == 0xE2 && s[i + 1] == 0x80 &&
                 (s[i + 2] == 0xA8 || s[i + 2] == 0xA9)) {
        // Line and paragraph separators end a string in older script engines.
        out->append(s[i + 2] == 0xA8 ? "\\u2028" : "\\u2029");
        i += 3;
      } else {
        out->append(text.data() + i, length);
        i += length;
      }
    }
  }
  out->push_back('"');
}

void kroSearchData::appendFunctions(std::string* out, char key) const {
  out->append("\"f\":[");
  bool firstGroup = true;
  for (size_t page = 0; page < files_.size(); ++page) {
    const kroSymbolList& symbols = *files_[page].symbols;
    // One group per class, its functions in the order of the source.
    for (int cls = 0; cls < symbols.classCount(); ++cls) {
      // The group is opened at its first matching function, so a class with none under this key
      // leaves no empty group behind.
      bool open = false;
      for (int i = 0; i < symbols.size(); ++i) {
        const kroSymbolList::Function function = symbols.function(i);
        if (function.classIndex != cls || (key != 0 && shardKey(function.name) != key)) continue;
        if (!open) {
          if (!firstGroup) out->push_back(',');
          // The flag spans all files and classes because the groups form one flat list.
          firstGroup = false;
          out->push_back('[');
          appendNumber(out, static_cast<long>(page));
          out->push_back(',');
          appendNumber(out, cls);
          open = true;
        }
        out->push_back(',');
        appendString(out, function.name);
        out->push_back(',');
        appendNumber(out, function.line);
      }
      if (open) out->push_back(']');
    }
  }
  out->push_back(']');
}

std::vector<kroSearchData::File> kroSearchData::files(long shardThreshold) const {
  std::vector<File> files(1);
  files[0].name = kFileName;
  std::string& out = files[0].bytes;
  out.append(kPush);
  out.append("{\"c\":[");
  for (size_t i = 0; i < categories_.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendString(&out, categories_[i]);
  }
  out.append("],\"p\":[");
  for (size_t i = 0; i < files_.size(); ++i) {
    const Entry& entry = files_[i];
    if (i > 0) out.push_back(',');
    out.push_back('[');
    appendString(&out, entry.page);
    out.push_back(',');
    appendString(&out, entry.file);
    out.push_back(',');
    appendNumber(&out, entry.category);
    // Class cls lands at position 3 + cls of the row, and appendFunctions() writes the same cls,
    // so both must number classes alike.
    for (int cls = 0; cls < entry.symbols->classCount(); ++cls) {
      out.push_back(',');
      appendString(&out, entry.symbols->className(cls));
    }
    out.push_back(']');
  }
  out.append("],");
  // A count equal to the threshold still gives a single file.
  if (symbolCount() <= shardThreshold) {
    appendFunctions(&out, 0);
    out.append("}");
    out.append(kPushEnd);
    return files;
  }
  // The keys that some function has, in byte order ("_" sorts before the letters).
  bool used[128] = {};
  for (const Entry& entry : files_) {
    for (int i = 0; i < entry.symbols->size(); ++i) {
      used[static_cast<unsigned char>(shardKey(entry.symbols->function(i).name))] = true;
    }
  }
  std::string keys;
  for (int c = 0; c < 128; ++c) {
    if (used[c]) keys.push_back(static_cast<char>(c));
  }
  out.append("\"s\":");
  appendString(&out, keys);
  out.append("}");
  out.append(kPushEnd);
  // No write through out may follow here: it refers into files[0], and push_back() below can move
  // the elements. Each shard walks all symbols again, for at most 27 keys; without functions there
  // are no shards and "s" is empty.
  for (char key : keys) {
    File shard;
    shard.name = std::string(kShardStart) + key + kShardEnd;
    shard.bytes.append(kPush);
    shard.bytes.append("{\"k\":");
    appendString(&shard.bytes, std::string_view(&key, 1));
    shard.bytes.push_back(',');
    appendFunctions(&shard.bytes, key);
    shard.bytes.append("}");
    shard.bytes.append(kPushEnd);
    files.push_back(std::move(shard));
  }
  return files;
}
