/*
 * Packs each known table and rebuilds its index tags, one table after another, stopping at the
 * first table that throws. openForRebuild opens a table exclusively and moves an unreadable index
 * aside only after the table's header is shown to be sound. rebuildAllTags then builds the tags,
 * and putBackIndex restores the moved index when a later step fails. run records the failing
 * table's message and name for the caller.
 */
#include "reorganisation.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "data_folder.h"
#include "dbase/table.h"
#include "table_layouts.h"

namespace catalogue {

namespace fs = std::filesystem;

namespace {

// Joins the lines with "; " between them, so {"a", "b"} gives "a; b" and an empty list gives "".
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : "; ") + l;
  return out;
}

dbase::Error damagedHeader(const std::string& dbf, const std::vector<std::string>& problems) {
  return dbase::Error(dbf, "damaged table header: " + joined(problems) + "; the index was left as it is");
}

// Swaps the table's extension for .mdx, so "records2.dbf" in folder F gives F/records2.mdx.
fs::path indexPath(const std::string& folder, const std::string& fileName) {
  return fs::path(folder) / (fs::path(fileName).stem().string() + ".mdx");
}

}  // namespace

std::unique_ptr<dbase::Table> openForRebuild(const std::string& folder, const std::string& fileName,
                                             bool& fromLayout, std::string* notice, std::string* aside) {
  const TableLayout* layout = findLayout(fileName);
  const std::string dbf = (fs::path(folder) / fileName).string();
  const fs::path mdx = indexPath(folder, fileName);
  // A missing index is known before the open, so its tags must come from the layout. Any error
  // during such an open is rethrown unchanged.
  fromLayout = !fs::exists(mdx);
  try {
    auto table = dbase::Table::open(folder, fileName, false, true);
    if (layout)
      if (auto problems = layoutProblems(table->schema(), *layout); !problems.empty()) throw damagedHeader(dbf, problems);
    return table;
  } catch (const dbase::Error& e) {
    // The header check above throws an error naming the .dbf, so it leaves through this rethrow
    // and never reaches the index handling below. Only an error naming the .mdx, with an index
    // present, gets that far.
    if (fromLayout || fs::path(e.file()).extension() != ".mdx") throw;
    // The open names the index, but a field name damaged in the .dbf makes
    // the index's tags fail too: the table must read on its own and match
    // its known layout before the index is blamed. A table the program does
    // not know cannot be told apart: its index stays.
    if (!layout) throw;
    if (auto problems = tableHeaderProblems(folder, *layout); !problems.empty()) throw damagedHeader(dbf, problems);
    fs::path movedTo = mdx;
    // The moved index keeps its full name with ".damaged" appended, so records.mdx becomes
    // records.mdx.damaged.
    movedTo += ".damaged";
    std::error_code ec;
    fs::rename(mdx, movedTo, ec);
    if (ec) throw dbase::Error(mdx.string(), "cannot be read and cannot be moved aside: " + ec.message());
    if (notice) *notice = std::string(e.what()) + "; moved aside to " + movedTo.string();
    // `aside` is set before the second open, so a caller can still put the index back if that open
    // throws.
    if (aside) *aside = movedTo.string();
    fromLayout = true;
    return dbase::Table::open(folder, fileName, false, true);
  }
}

void putBackIndex(const std::string& folder, const std::string& fileName, const std::string& aside,
                  std::string* notice) {
  const fs::path mdx = indexPath(folder, fileName);
  std::error_code ec;
  // An index that exists again is never overwritten. A failed rename leaves the moved file where
  // it is and writes no notice.
  if (aside.empty() || fs::exists(mdx, ec)) return;
  fs::rename(aside, mdx, ec);
  if (!ec && notice) *notice = aside + ": put back as " + mdx.string();
}

void rebuildAllTags(dbase::Table& table, const std::string& fileName, bool fromLayout) {
  std::vector<dbase::TagDef> defs;
  // `defs` is filled only for the known-tag path and stays empty when the table's own tags are
  // kept.
  if (fromLayout || table.tagDefs().empty()) {
    defs = knownTags(fileName);
    if (defs.empty()) throw dbase::Error(table.dbfPath(), "has no index and no known tags to build one from");
  }
  table.rebuildTags(defs);
}

Reorganisation::Reorganisation(std::string folder) : folder_(std::move(folder)) {}

bool Reorganisation::run(const Progress& progress) {
  // Cleared first, so that a repeated run that succeeds reports "" even after an earlier failure.
  failure_.clear();
  failedTable_.clear();
  for (size_t i = 0; i < tableLayouts().size(); ++i) {
    try {
      reorganiseTable(i, progress);
    } catch (const std::exception& e) {  // dbase::Error, or a file-system error on the copies
      failure_ = e.what();
      failedTable_ = tableLayouts()[i].fileName;
      return false;
    }
  }
  return true;
}

void Reorganisation::reorganiseTable(size_t index, const Progress& progress) {
  const TableLayout& layout = tableLayouts()[index];
  auto report = [&](Phase phase) {
    if (progress) progress(Step{layout.fileName, index, tableLayouts().size(), phase});
  };
  report(Phase::Pack);
  bool fromLayout = false;
  std::string aside;
  try {
    auto table = openForRebuild(folder_, layout.fileName, fromLayout, nullptr, &aside);
    table->pack();
    report(Phase::RebuildTags);
    rebuildAllTags(*table, layout.fileName, fromLayout);
    table->close();
  } catch (...) {
    // Any failure of the open, the pack, the rebuild or the close restores a moved-aside index
    // before the error reaches run.
    putBackIndex(folder_, layout.fileName, aside);
    throw;
  }
  // The working copies of a pack are named like the table's files with "_1"
  // after the stem.
  const std::string stem = layout.stem();
  for (const std::string& file : tableFiles(layout)) {
    // The copy is named by inserting "_1" after the stem, so "records2.dbf" gives
    // "records2_1.dbf".
    const fs::path copy = fs::path(folder_) / (stem + "_1" + file.substr(stem.size()));
    std::error_code ec;
    // Removing a file that does not exist sets no error code, so only a real failure to delete
    // throws.
    fs::remove(copy, ec);
    if (ec) throw dbase::Error(copy.string(), "cannot delete the leftover working copy: " + ec.message());
  }
}

}  // namespace catalogue
