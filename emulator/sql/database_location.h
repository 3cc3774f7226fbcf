#pragma once

#include <string>
#include <string_view>

namespace vtx::emu {

// Where a database lives, decided once from the text that names it (a
// command's --db, a scenario run's database, a test's ":memory:"):
// - kMemory: ":memory:" or nothing; a new SQLite database that lives as long
//   as its connection;
// - kPostgresql: a libpq connection URI ("postgresql://..." or
//   "postgres://...");
// - kSqliteUri: a text that starts with "file:" (an SQLite URI), opened as
//   written; no folder of this machine is derived from it (reports do not
//   go beside it);
// - kFile: an SQLite file, a path of this machine.
// A location converts from its text, so that the edge that reads the text
// (a command line, a scenario, a test) is where it is parsed.
// Thread-safety: a value.
class DatabaseLocation {
 public:
  enum class Kind { kMemory, kFile, kSqliteUri, kPostgresql };

  // A new database in memory.
  DatabaseLocation() : DatabaseLocation(":memory:") {}
  DatabaseLocation(std::string text);
  DatabaseLocation(const char* text) : DatabaseLocation(std::string(text)) {}

  Kind GetKind() const { return kind_; }
  bool IsMemory() const { return kind_ == Kind::kMemory; }
  bool IsFile() const { return kind_ == Kind::kFile; }
  bool IsPostgresql() const { return kind_ == Kind::kPostgresql; }
  // The text as given: what SQLite or libpq opens. A URI's password is in
  // it: never print it (Shown is for that).
  const std::string& Text() const { return text_; }
  // The text as messages show it: every password taken out.
  std::string Shown() const;
  // The database name of a PostgreSQL URI ("korvel" of
  // postgresql://u@h/korvel?x=y), or "korvel" when it names none.
  std::string PostgresqlDatabaseName() const;

 private:
  std::string text_;
  Kind kind_;
};

// Whether `text` is a PostgreSQL connection URI.
bool IsPostgresqlUri(std::string_view text);

// `text` with every password taken out of the server URIs it holds: the one
// after the user name ("postgresql://jdoe:secret@host" shows as
// "postgresql://jdoe@host") and the "password" and "sslpassword" parameters
// of the query. A URI ends at white space, a quote or the end of the text.
// Everything else is left as it is, so a message or a location can be
// passed through it whole: this is the one place that keeps passwords out of
// what vtx prints.
std::string WithoutPasswords(std::string_view text);

}  // namespace vtx::emu
