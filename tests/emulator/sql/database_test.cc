#include "emulator/sql/database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "emulator/sql/database_location.h"
#include "runtime/runtime_error.h"

#include <string>
#include <tuple>
#include <vector>

namespace vtx::emu {
namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT)");
    db_.Exec("INSERT INTO T VALUES (1, 'one'), (2, 'two'), (3, 'three')");
  }

  std::vector<std::string> NamesAbove(int64_t id) {
    std::vector<std::string> names;
    Statement s = db_.Prepare("SELECT NAME FROM T WHERE ID > ? ORDER BY ID");
    s.BindInt(1, id);
    while (s.Step()) names.push_back(s.Text(0));
    return names;
  }

  Database db_{":memory:"};
};

// A statement is taken back after use and handed out again for the same text:
// each use must start from the first row with no binding left over.
TEST_F(DatabaseTest, ReusedStatementsStartAfreshEveryTime) {
  EXPECT_EQ(NamesAbove(1), (std::vector<std::string>{"two", "three"}));
  {
    // Abandoned after its first row: the next use must not continue it.
    Statement s = db_.Prepare("SELECT NAME FROM T WHERE ID > ? ORDER BY ID");
    s.BindInt(1, 0);
    ASSERT_TRUE(s.Step());
  }
  EXPECT_EQ(NamesAbove(2), (std::vector<std::string>{"three"}));
  Statement unbound = db_.Prepare("SELECT NAME FROM T WHERE ID > ? ORDER BY ID");
  EXPECT_FALSE(unbound.Step()) << "a binding of an earlier use was kept";
}

TEST_F(DatabaseTest, TheSameTextMayRunTwiceAtOnce) {
  Statement outer = db_.Prepare("SELECT ID FROM T ORDER BY ID");
  int64_t pairs = 0;
  while (outer.Step()) {
    Statement inner = db_.Prepare("SELECT ID FROM T ORDER BY ID");
    while (inner.Step()) ++pairs;
  }
  EXPECT_EQ(pairs, 9);
}

TEST_F(DatabaseTest, ManyDistinctTextsStillRunAndWritesSeeTheSchemaChange) {
  for (int i = 0; i < 600; ++i) {
    Statement s = db_.Prepare("SELECT " + std::to_string(i));
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Int(0), i);
  }
  EXPECT_EQ(NamesAbove(2).size(), 1u);
  db_.Exec("ALTER TABLE T ADD COLUMN EXTRA TEXT");
  db_.Prepare("INSERT INTO T (ID, NAME) VALUES (4, 'four')").Run();
  EXPECT_EQ(NamesAbove(2), (std::vector<std::string>{"three", "four"}));
}

// Passwords leave every URI a text holds, wherever they were written, and
// nothing else of the text changes.
// A write that fails inside an operation is raised before the operation ends,
// in the write's own words, and undoes that operation alone: the call's
// earlier writes stay and commit. A server's connection sends an operation's
// writes together, so the same on PostgreSQL when VTX_TEST_PG_CLUSTER names a
// running cluster (its socket folder).
// `sqlite` first, then a database `name` on the cluster of VTX_TEST_PG_CLUSTER, if set.
std::vector<std::string> Locations(const std::string& sqlite, const std::string& name) {
  std::vector<std::string> locations = {sqlite};
  if (const char* cluster = std::getenv("VTX_TEST_PG_CLUSTER"))
    locations.push_back(fmt::format("postgresql:///{}_{}?host={}", name, ::getpid(), cluster));
  return locations;
}

TEST(CallWritesTest, AFailingWriteUndoesItsOperationAloneInItsOwnWords) {
  for (const std::string& location : Locations(":memory:", "vtx_writes")) {
    Database db{DatabaseLocation(location)};
    db.Exec("DROP TABLE IF EXISTS T; CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT)");
    auto insert = [&](int id, const char* name) {
      db.Prepare("INSERT INTO T VALUES (?, ?)").BindInt(1, id).BindText(2, name).Run();
    };
    db.BeginCall();
    {
      Database::Transaction operation(db);
      insert(1, "one");
      insert(2, "two");
      db.Prepare("UPDATE T SET NAME = NAME || '.'").Run();
      EXPECT_EQ(db.LastChanges(), 2) << location;
      operation.Commit();
    }
    try {
      Database::Transaction operation(db);
      insert(3, "three");
      insert(1, "one again");
      db.Prepare("DELETE FROM T").Run();
      operation.Commit();
      ADD_FAILURE() << location << ": the failing write was not raised";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Description().rfind("Database error (INSERT INTO T VALUES (?, ?)): ", 0), 0u)
          << location << ": " << e.Description();
    }
    db.EndCall();
    std::vector<std::string> names;
    for (Statement s = db.Prepare("SELECT NAME FROM T ORDER BY ID"); s.Step();)
      names.push_back(s.Text(0));
    EXPECT_EQ(names, (std::vector<std::string>{"one.", "two."})) << location;
  }
}

// The rows a call keeps in memory stand while only this connection writes the
// watched tables, and go when anybody else commits a change to them: another
// store, or plain SQL that knows nothing of the store, even while our own
// write transaction waits to commit.
TEST(CallWritesTest, TheGenerationMovesWithEveryOtherWriterAndNeverWithOurOwn) {
  const std::string file = ::testing::TempDir() + fmt::format("vtx_version_{}.db", ::getpid());
  for (const std::string& location : Locations(file, "vtx_version")) {
    const bool server = location != file;
    Database ours{DatabaseLocation(location)};
    Database theirs{DatabaseLocation(location)};
    ours.Exec(
        "DROP TABLE IF EXISTS W; DROP TABLE IF EXISTS U; CREATE TABLE W (ID INTEGER PRIMARY "
        "KEY); CREATE TABLE U (ID INTEGER PRIMARY KEY)");
    {
      Database::Transaction tx(ours);
      ours.WatchTables({"W"});
      tx.Commit();
    }
    // A trigger on another table stands in for none of ours.
    if (server) {
      EXPECT_FALSE(theirs.WatchesTables({"U"})) << location;
    }
    EXPECT_TRUE(theirs.WatchesTables({"W"})) << location;
    auto write = [](Database& db, const char* table, int id) {
      Database::Transaction tx(db);
      db.Prepare(fmt::format("INSERT INTO {} VALUES (?)", table)).BindInt(1, id).Run();
      tx.Commit();
    };
    const uint64_t start = ours.Generation();
    write(ours, "W", 1);
    write(ours, "U", 1);
    EXPECT_EQ(ours.Generation(), start) << location << ": our own commits";
    write(theirs, "W", 2);
    const uint64_t after_theirs = ours.Generation();
    EXPECT_NE(after_theirs, start) << location << ": another store";
    theirs.Exec("DELETE FROM W WHERE ID = 2");
    const uint64_t after_plain = ours.Generation();
    EXPECT_NE(after_plain, after_theirs) << location << ": plain SQL";
    // SQLite's write lock keeps every other writer out of our transaction.
    if (!server) continue;
    {
      Database::Transaction tx(ours);
      theirs.Exec("INSERT INTO W VALUES (3)");
      ours.Prepare("INSERT INTO U VALUES (2)").Run();
      tx.Commit();
    }
    EXPECT_NE(ours.Generation(), after_plain) << location << ": within our transaction";
  }
  std::remove(file.c_str());
}

TEST(WithoutPasswordsTest, TakesEveryPasswordOutOfEveryUriInAText) {
  const std::pair<const char*, const char*> cases[] = {
      {"postgresql://jdoe:s3cret@dbhost/korvel", "postgresql://jdoe@dbhost/korvel"},
      {"postgres://jdoe:s%40cret@dbhost:5433/korvel?sslmode=require",
       "postgres://jdoe@dbhost:5433/korvel?sslmode=require"},
      {"postgresql:///korvel?host=/run/pg&password=s3cret&application_name=vtx",
       "postgresql:///korvel?host=/run/pg&application_name=vtx"},
      {"postgresql://:s3cret@/k?password=a&sslpassword=b", "postgresql://@/k"},
      {"postgresql://jdoe@host/k?passwordx=1", "postgresql://jdoe@host/k?passwordx=1"},
      {"postgresql://host/k:v@x", "postgresql://host/k:v@x"},
      {"not expected: postgresql://u:p@h/d, \"postgres://u:q@h\" and /tmp/a:b@c",
       "not expected: postgresql://u@h/d, \"postgres://u@h\" and /tmp/a:b@c"},
      {"user:secret@host", "user:secret@host"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(WithoutPasswords(text), shown) << text;
}

// Each text names one kind of location, whatever it looks like after its
// start; a server's database name is what a report folder is named after.
TEST(DatabaseLocationTest, TellsMemoryFilesSqliteUrisAndServersApart) {
  using Kind = DatabaseLocation::Kind;
  const std::tuple<const char*, Kind, const char*> cases[] = {
      {"", Kind::kMemory, ""},
      {":memory:", Kind::kMemory, ""},
      {"audit.db", Kind::kFile, ""},
      {"/srv/postgresql://x.db", Kind::kFile, ""},
      {"file:audit.db?mode=ro", Kind::kSqliteUri, ""},
      {"postgresql://jdoe:pw@dbhost/plm?sslmode=require", Kind::kPostgresql, "plm"},
      {"postgres://dbhost", Kind::kPostgresql, "korvel"},
      {"postgresql:///?host=/run/pg", Kind::kPostgresql, "korvel"},
  };
  for (const auto& [text, kind, name] : cases) {
    const DatabaseLocation location(text);
    EXPECT_EQ(location.GetKind(), kind) << text;
    EXPECT_EQ(location.IsPostgresql() ? location.PostgresqlDatabaseName() : std::string(), name)
        << text;
  }
}

}  // namespace
}  // namespace vtx::emu
