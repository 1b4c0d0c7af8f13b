#include <gtest/gtest.h>

#include <filesystem>

#include "app/DamagedFiles.h"
#include "app/Document.h"
#include "engine/catalog/ChangeMarks.h"
#include "support/Bytes.h"
#include "support/CatalogText.h"
#include "support/TempFolder.h"
#include "tovan/io/Failure.h"

namespace tovan {
namespace {

using test::Bytes;
using test::read_file;
using test::write_file;

class DocumentTest : public ::testing::Test {
protected:
    std::string data(const char* name) { return folder.file(name); }
    bool exists(const char* name) { return std::filesystem::exists(data(name)); }

    // "Servers" holding the group "work" with an FTP server whose catalog has a file.
    SharedPtr<Server> add_ftp_server(Document& doc) {
        SharedPtr<TreeEntry> group = TreeEntry::make_group("work");
        SharedPtr<Server> server = make_shared<Server>();
        EXPECT_TRUE(server->from_url("ftp://me:pa55@ftp.example.com/pub/"));
        server->set_catalog_name("CATALOGA");
        server->root()->add_child(Entry::create_file("readme", 12, 1200));
        group->children.push_back(TreeEntry::make_server_node(server, "mirror"));
        doc.servers()->children.push_back(group);
        return server;
    }

    test::TempFolder folder;
    DamagedFiles damaged;
};

TEST_F(DocumentTest, AFreshStartWritesEveryFileAndTheSecondSaveKeepsABackup) {
    Document doc(folder.path());
    doc.load(damaged);
    EXPECT_EQ(doc.filter().masks(), std::vector<std::string>({"*.*"}));
    doc.store();
    EXPECT_TRUE(exists("downloads.dat"));
    EXPECT_FALSE(exists("prev_servers.dat") || exists("temp"));
    // An empty group: name, flags, no server, no children, duration, kind 2, no task.
    const Bytes empty = Bytes::header().u8(5).text("Servers").u8(0).u32(0).u8(0).u32(0);
    EXPECT_EQ(read_file(data("servers.dat")), Bytes(empty).u64(0).u8(2).u8(0).str());
    EXPECT_EQ(read_file(data("filter.dat")), Bytes::header().u8(2).u32(0).u32(1).text("*.*").str());

    const std::string first = read_file(data("servers.dat"));
    add_ftp_server(doc);
    doc.store();
    EXPECT_EQ(read_file(data("prev_servers.dat")), first);
}

// Every kind of record the data files hold, written and read back: servers of
// each kind with their settings, a catalog with its marks, previous values and
// listing times, the filter and a download job.
TEST_F(DocumentTest, EverythingStoredComesBackAfterARestart) {
    const char* const urls[] = {"ftp://me:pa55@ftp.example.com/pub/",
                                "http://example.com:8080/files/", "https://example.com/secure/"};
    SharedPtr<DownloadTask> task = make_shared<DownloadTask>();
    {
        Document doc(folder.path());
        doc.load(damaged);
        SharedPtr<Server> ftp = add_ftp_server(doc);
        ftp->set_delay(250);
        ftp->set_connections_limit(0);
        ftp->set_scan_depth(*ftp->root(), 3);
        SharedPtr<Entry> sub = Entry::create_folder("sub");
        sub->set_path(ftp->root()->path_for_children());
        sub->set_last_listing_ms(5);
        ftp->root()->add_child(sub);
        sub->add_child(Entry::create_file("n", 3, 30));
        ChangeMarks::set(*sub->child(0), EntryState::New);
        ftp->root()->child(0)->set_previous_size(4);
        ftp->root()->child(0)->set_previous_time(40);
        ChangeMarks::set(*ftp->root()->child(0), EntryState::Modified);
        doc.servers()->children[0]->auto_sync_disabled = true;
        for (const char* url : {urls[1], urls[2]}) {
            SharedPtr<Server> web = make_shared<Server>();
            ASSERT_TRUE(web->from_url(url));
            doc.servers()->children.push_back(TreeEntry::make_server_node(web));
        }
        doc.filter().set_masks({"-*.tmp", "+*"});

        task->server = make_shared<Server>();
        ASSERT_TRUE(task->server->from_url("http://example.com/files/"));
        task->pending = {{"/files/a", "/home/me/a", 10, 0}};
        task->completed = {{"/files/b", "/home/me/b", 20, 20, "/home/me/b (1)"}};
        task->dropped = {{"/files/d", "/home/me/d", 0, 0}};
        task->failure = "HTTP/1.1 404 Not Found";
        task->total = 35;
        task->destination_path = "/home/me/";
        SharedPtr<TreeEntry> node = TreeEntry::make_group("files");
        node->kind = 0;
        node->download = tovan::make_shared<Downloader>(*task, nullptr);
        doc.downloads()->children.push_back(node);
        doc.store();
    }
    Document doc(folder.path());
    doc.load(damaged);
    const std::vector<SharedPtr<TreeEntry>>& nodes = doc.servers()->children;
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->name, "work");
    EXPECT_TRUE(nodes[0]->auto_sync_disabled);
    const Server& ftp = *nodes[0]->children.at(0)->server;
    EXPECT_EQ(ftp.url(), urls[0]);
    EXPECT_EQ(ftp.catalog_name(), "CATALOGA");
    EXPECT_EQ(ftp.delay(), 250u);
    EXPECT_EQ(ftp.connections_limit(), 0u);
    EXPECT_EQ(ftp.scan_depth(*ftp.root()), 3);
    EXPECT_EQ(test::render(*ftp.root()), "sub/~(n+) readme*");
    const SharedPtr<Entry> modified = ftp.root()->find_child("readme");
    EXPECT_EQ(modified->previous_size(), 4u);
    EXPECT_EQ(modified->previous_time(), 40);
    EXPECT_EQ(ftp.root()->find_child("sub")->last_listing_ms(), 5);
    EXPECT_EQ(ftp.root()->find_child("sub")->child(0)->full_path(), "/pub/sub/n");
    for (int at : {1, 2}) {
        EXPECT_EQ(nodes[at]->server->url(), urls[at]);
        EXPECT_EQ(nodes[at]->server->kind(), at == 1 ? ServerKind::Http : ServerKind::Https);
    }
    EXPECT_EQ(doc.filter().masks(), std::vector<std::string>({"-*.tmp", "+*"}));
    EXPECT_FALSE(ftp.is_change_ignored(*ftp.root()->child(0)));  // linked to the filter

    const DownloadTask read = doc.downloads()->children.at(0)->download->task();
    EXPECT_EQ(read.pending, task->pending);
    EXPECT_EQ(read.completed, task->completed);
    EXPECT_EQ(read.dropped, task->dropped);
    EXPECT_EQ(read.failure, task->failure);
    EXPECT_EQ(read.part_tag.size(), 8u);
    EXPECT_EQ(read.total, 35u);
    EXPECT_EQ(read.destination_path, "/home/me/");
    EXPECT_EQ(read.server->url(), "http://example.com/files/");
}

TEST_F(DocumentTest, ReadsOlderServerListsAndMovesTheirDownloadRoot) {
    // Version 0 nodes; a version 0 server (no delay, no catalog name) with a
    // version 1 filter (exclude patterns); a version 4 child of kind 4 holding
    // the download tasks; a filter file whose mask count uses the long form.
    Bytes old = Bytes::header().u8(0).text("Old").u8(0).u32(2);
    old.u8(0).text("box").u8(1).u8(0);                         // node
    old.u8(1).text("nas").text("/share/").u8(1);               // server
    old.u32(1).text("/x").u32(4).u32(1).text("*.bak").u32(2);  // its filter
    old.u32(0);
    old.u8(4).text("Tasks").u8(0).u32(0).u8(0).u32(0).u64(0).u8(4).u8(0);
    write_file(data("servers.dat"), old);
    write_file(data("filter.dat"),
               Bytes::header().u8(2).u32(0).u32(0xFFFFFFFE).u32(2).text("a").text("b"));
    Document doc(folder.path());
    doc.load(damaged);
    ASSERT_EQ(doc.servers()->children.size(), 1u);
    const Server& server = *doc.servers()->children[0]->server;
    EXPECT_EQ(server.url(), "\\\\nas\\share\\");
    EXPECT_EQ(server.connections_limit(), 2u);
    EXPECT_EQ(server.filter().masks(), std::vector<std::string>({"-*.bak"}));
    EXPECT_EQ(server.filter().depths().at("/x"), 4);
    EXPECT_EQ(server.catalog_name().size(), 8u);
    EXPECT_EQ(doc.downloads()->name, "Tasks");
    EXPECT_EQ(doc.filter().masks(), std::vector<std::string>({"a", "b"}));
}

// The save before stands in for a damaged server list, which is kept aside; with
// neither readable nothing can run, and nothing is moved.
TEST_F(DocumentTest, ADamagedServerListFallsBackToTheSaveBeforeAndIsKeptAside) {
    {
        Document doc(folder.path());
        doc.load(damaged);
        add_ftp_server(doc);
        doc.store();
        doc.store();
    }
    const std::string whole = read_file(data("servers.dat"));
    const std::string cut = whole.substr(0, whole.size() - 7);
    write_file(data("servers.dat"), cut);
    Document doc(folder.path());
    doc.load(damaged);
    EXPECT_EQ(doc.servers()->children.at(0)->name, "work");
    EXPECT_FALSE(exists("servers.dat"));
    EXPECT_EQ(read_file(data("servers.dat.damaged")), cut);
    ASSERT_EQ(damaged.warnings().size(), 1u);
    EXPECT_NE(damaged.warnings()[0].find(data("servers.dat.damaged")), std::string::npos);

    write_file(data("servers.dat"), cut);
    write_file(data("prev_servers.dat"), cut);
    EXPECT_THROW(doc.load(damaged), io::Failure);
    EXPECT_EQ(read_file(data("servers.dat")), cut);
    EXPECT_EQ(read_file(data("prev_servers.dat")), cut);
}

TEST_F(DocumentTest, ExportAndImportCarryWholeCatalogsUnderNewCatalogNames) {
    Document doc(folder.path());
    doc.load(damaged);
    add_ftp_server(doc);
    const std::string file = folder.file("export.srv");
    ASSERT_TRUE(doc.export_node(*doc.servers()->children[0], file));
    EXPECT_FALSE(std::filesystem::exists(file + ".partial"));

    const SharedPtr<TreeEntry> imported = doc.import_file(file);
    ASSERT_TRUE(imported);
    const Server& server = *imported->children.at(0)->server;
    EXPECT_EQ(server.url(), "ftp://me:pa55@ftp.example.com/pub/");
    EXPECT_EQ(test::render(*server.root()), "readme");
    EXPECT_NE(server.catalog_name(), "CATALOGA");  // the original keeps its file

    write_file(file, "not an export");
    EXPECT_FALSE(doc.import_file(file));
    EXPECT_FALSE(doc.import_file(folder.file("missing.srv")));
}

}  // namespace
}  // namespace tovan
