#include <gtest/gtest.h>

#include "app/CatalogFile.h"
#include "engine/catalog/ChangeMarks.h"
#include "support/Bytes.h"
#include "support/CatalogText.h"
#include "support/TempFolder.h"
#include "tovan/io/Failure.h"

namespace tovan {
namespace {

using test::Bytes;
using test::render;

class CatalogFileTest : public ::testing::Test {
protected:
    CatalogFileTest() {
        for (Server* each : {&server, &reader}) {
            EXPECT_TRUE(each->from_url("/srv/data/"));
            each->set_catalog_name("ABCDEFGH");
        }
    }

    std::string catalog_path() { return folder.file(CatalogFile::file_name(server)); }

    // root/ (listed 7 ms, time 70) holding sub/ (listed 5 ms, time 50) with a new
    // file, and a modified file beside it.
    void build_catalog() {
        const SharedPtr<Entry> root = server.root();
        const SharedPtr<Entry> sub = test::add_folder(root, "sub");
        sub->set_time(50);
        sub->set_last_listing_ms(5);
        ChangeMarks::set(*test::add_file(sub, "n", 3, 30), EntryState::New);
        const SharedPtr<Entry> changed = test::add_file(root, "m", 9, 90);
        changed->set_previous_size(4);
        changed->set_previous_time(40);
        ChangeMarks::set(*changed, EntryState::Modified);
        root->set_time(70);
        root->set_last_listing_ms(7);
    }

    test::TempFolder folder;
    Server server;
    Server reader;  // another program's view of the same catalog
};

TEST_F(CatalogFileTest, FileNamesComeFromTheLocationAndTheCatalogName) {
    EXPECT_EQ(CatalogFile::file_name(server), "file____srv_data__ABCDEFGH.sav");
    Server dashed, dotted, ftp;
    ASSERT_TRUE(dashed.from_url("/srv-data/") && dotted.from_url("/srv.data/") &&
                ftp.from_url("ftp://user:secret@ftp.example.com/pub/"));
    EXPECT_NE(CatalogFile::file_name(dashed), CatalogFile::file_name(dotted));
    EXPECT_EQ(CatalogFile::file_name(ftp).find("secret"), std::string::npos);
}

// Flags 0x08 | 1: a folder with children; states 2 and 3: new and modified.
TEST_F(CatalogFileTest, WritesTheExactRecordLayoutAndReadsItBack) {
    build_catalog();
    ASSERT_TRUE(CatalogFile::save(folder.path(), server));
    Bytes expected = Bytes::header().u8(0);  // catalog block version
    expected.u8(4).text("/srv/data/").u8(0x08 | 1).u32(2);
    expected.u8(4).text("sub").u8(0x08 | 1).u32(1);
    expected.u8(4).text("n").u8(2).u64(3).u64(0).u64(30).u64(30).u64(5).u64(50);
    expected.u8(4).text("m").u8(3).u64(9).u64(4).u64(90).u64(40).u64(7).u64(70);
    EXPECT_EQ(test::read_file(catalog_path()), expected.str());
    CatalogFile::load(folder.path(), reader);
    EXPECT_EQ(render(*reader.root()), "sub/~(n+) m*");
    const SharedPtr<Entry> m = reader.root()->find_child("m");
    EXPECT_TRUE(m->previous_size() == 4u && m->previous_time() == 40);
    EXPECT_EQ(reader.root()->find_child("sub")->child(0)->full_path(), "/srv/data/sub/n");
}

TEST_F(CatalogFileTest, ReadsEveryOlderRecordVersion) {
    // A modified file whose previous values equal its own gets none; versions
    // before 2 and 3 have no previous size or time; before 1 no listing time.
    Bytes old = Bytes::header().u8(0).u8(0).text("old root").u8(0x08).u32(5);
    old.u8(1).text("v1").u8(3).u64(5).u64(50);
    old.u8(2).text("v2").u8(3).u64(6).u64(2).u64(60);
    old.u8(3).text("v3").u8(3).u64(7).u64(7).u64(70).u64(70);
    old.u8(0).text("f0").u8(0x08).u32(0);
    old.u8(3).text("f3").u8(0x08).u32(0).u64(33);
    test::write_file(catalog_path(), old);
    CatalogFile::load(folder.path(), server);
    const SharedPtr<Entry> root = server.root();
    EXPECT_EQ(render(*root), "f0/ f3/ v1* v2* v3*");
    const SharedPtr<Entry> v2 = root->find_child("v2");
    EXPECT_TRUE(v2->previous_size() == 2u && v2->previous_time() == 0);
    EXPECT_TRUE(root->find_child("v1")->previous_size() == 0u &&
                !root->find_child("v3")->has_previous());
    EXPECT_EQ(root->find_child("f3")->last_listing_ms(), 33);
    EXPECT_EQ(root->full_path(), "/srv/data/");  // the root follows the server, not the file
}

TEST_F(CatalogFileTest, ADamagedCatalogCostsOnlyThatCatalog) {
    build_catalog();
    ASSERT_TRUE(CatalogFile::save(folder.path(), server));
    const std::string whole = test::read_file(catalog_path());
    for (std::size_t length = 0; length < whole.size(); ++length) {
        test::write_file(catalog_path(), whole.substr(0, length));
        EXPECT_THROW(CatalogFile::load(folder.path(), reader), io::Failure) << length;
        EXPECT_EQ(reader.root()->child_count(), 0u);
    }
    // Nesting deeper than any real tree is refused before it can exhaust the stack.
    Bytes deep = Bytes::header().u8(0);
    for (int i = 0; i < 100000; ++i) deep.u8(4).text("d").u8(0x08).u32(1);
    test::write_file(catalog_path(), deep);
    EXPECT_THROW(CatalogFile::load(folder.path(), server), io::Failure);
    EXPECT_EQ(server.root()->child_count(), 0u);
    // A missing file is no error: the catalog stays as it was.
    server.set_catalog_name("ZZZZZZZZ");
    server.root()->add_child(Entry::create_file("kept", 1, 1));
    CatalogFile::load(folder.path(), server);
    EXPECT_EQ(server.root()->child_count(), 1u);
}

}  // namespace
}  // namespace tovan
