// promenix-data dump DIR TABLE [--tag NAME] [--deleted]: the rows of one
// table as CSV on standard output.
//
// The first line holds the field names in table order; then one line per
// row in the order of the tag (stored order without --tag). Memo fields are
// shown raw (the whole RTF or plain text, quoted as CSV requires). With
// --deleted a first column DELETED is added ("*" for a row marked deleted)
// and the deleted rows follow the visible ones in stored order: the engine
// never shows them, so they are read straight from the files.
//
// A memo that cannot be read (a damaged memo file or pointer) does not end
// the dump: its field is written empty, a message naming the file, the
// record and the field goes to standard error, and the exit code is 1.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "command_registry.h"
#include "dbase/table.h"
#include "tool_support.h"

namespace {

using promenix::data::writeCsvField;

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Reads the text of memo block `block` of a dBase IV .dbt; "" when it is
// absent or damaged (a dump shows what can be shown).
std::string readMemoBlock(std::ifstream& dbt, uint32_t blockSize, uint64_t fileSize, uint32_t block) {
  uint64_t at = uint64_t(block) * blockSize;
  unsigned char head[8];
  if (block == 0 || at + 8 > fileSize) return {};
  dbt.clear();
  dbt.seekg(at);
  if (!dbt.read(reinterpret_cast<char*>(head), 8) || head[0] != 0xFF || head[1] != 0xFF) return {};
  uint32_t length = le32(head + 4);
  if (length < 8 || at + length > fileSize) return {};
  std::string text(length - 8, '\0');
  dbt.read(text.data(), text.size());
  return dbt ? text : std::string();
}

// The records marked deleted, each as its field texts in table order.
std::vector<std::vector<std::string>> deletedRows(const dbase::Table& table) {
  const dbase::Schema& schema = table.schema();
  std::string path = table.dbfPath();
  std::ifstream dbf(path, std::ios::binary);
  unsigned char header[32];
  if (!dbf.read(reinterpret_cast<char*>(header), 32)) throw dbase::Error(path, "cannot read the header");
  uint32_t count = le32(header + 4);
  uint32_t headerLength = header[8] | header[9] << 8;
  uint32_t recordLength = header[10] | header[11] << 8;
  if (recordLength != schema.recordLength) throw dbase::Error(path, "record length does not match the header");

  std::ifstream dbt;
  uint32_t blockSize = 512;
  uint64_t dbtSize = 0;
  if (schema.hasMemo()) {
    std::string dbtPath = path.substr(0, path.size() - 4) + (path.ends_with(".DBF") ? ".DBT" : ".dbt");
    dbt.open(dbtPath, std::ios::binary | std::ios::ate);
    if (dbt) {
      dbtSize = static_cast<uint64_t>(dbt.tellg());
      unsigned char memoHeader[22] = {};
      dbt.seekg(0);
      if (dbt.read(reinterpret_cast<char*>(memoHeader), 22)) {
        uint32_t size = memoHeader[20] | memoHeader[21] << 8;
        if (size >= 64) blockSize = size;
      }
    }
  }

  std::vector<std::vector<std::string>> rows;
  std::string record(recordLength, '\0');
  for (uint32_t r = 0; r < count; ++r) {
    dbf.seekg(uint64_t(headerLength) + uint64_t(r) * recordLength);
    if (!dbf.read(record.data(), recordLength)) break;
    if (record[0] != '*') continue;
    std::vector<std::string> row;
    for (const dbase::Field& f : schema.fields) {
      std::string raw = record.substr(f.offset, f.length);
      if (f.type == 'M') {
        uint32_t block = static_cast<uint32_t>(std::strtoul(raw.c_str(), nullptr, 10));
        row.push_back(dbt ? readMemoBlock(dbt, blockSize, dbtSize, block) : std::string());
      } else {
        std::string text = trimRight(raw);
        if (f.type == 'N' || f.type == 'F') text.erase(0, text.find_first_not_of(' '));
        row.push_back(std::move(text));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

int runDump(const promenix::data::Args& args) {
  if (args.positional.size() != 2) throw promenix::data::UsageError();
  const std::string dir = promenix::data::dataFolderArg(args);
  const std::string fileName = promenix::data::tablesArg(args, 1).front();
  const bool withDeleted = args.has("deleted");

  auto table = dbase::Table::open(dir, fileName, true, false);
  if (args.has("tag")) {
    std::string tag = args.value("tag");
    table->selectTag(tag);
    if (!tag.empty() && table->currentTag().empty())
      throw dbase::Error(table->dbfPath(), "has no tag \"" + tag + "\"");
  }
  const auto& fields = table->schema().fields;
  auto emit = [&](bool deleted, auto&& valueOf) {
    if (withDeleted) std::cout << (deleted ? "*" : "") << ',';
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) std::cout << ',';
      writeCsvField(std::cout, valueOf(i));
    }
    std::cout << "\n";
  };
  if (withDeleted) std::cout << "DELETED,";
  for (size_t i = 0; i < fields.size(); ++i) std::cout << (i ? "," : "") << fields[i].name;
  std::cout << "\n";
  size_t unreadable = 0;
  for (size_t pos = 0; pos < table->rowCount(); ++pos)
    emit(false, [&](size_t i) {
      try {
        return table->textAt(pos, static_cast<int>(i));
      } catch (const dbase::Error& e) {
        // The engine's message names the file, the record and the field.
        std::cerr << e.what() << " (written empty)\n";
        ++unreadable;
        return std::string();
      }
    });
  if (withDeleted)
    for (const auto& row : deletedRows(*table)) emit(true, [&](size_t i) { return row[i]; });
  if (unreadable > 0)
    std::cerr << table->dbfPath() << ": " << unreadable << " value(s) could not be read and were written empty\n";
  return std::cout.good() && unreadable == 0 ? 0 : 1;
}

}  // namespace

PROMENIX_DATA_COMMAND(dump, "dump DIR TABLE [--tag NAME] [--deleted]",
                      "writes the rows of TABLE (e.g. records.dbf) as CSV, in the order of tag NAME", runDump, "tag")
