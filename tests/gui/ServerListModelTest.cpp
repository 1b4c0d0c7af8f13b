#include <QAbstractItemModelTester>
#include <QColor>
#include <QItemSelectionModel>
#include <QSignalSpy>

#include "app/Document.h"
#include "app/Options.h"
#include "app/gui/ServerListModel.h"
#include "engine/catalog/ChangeMarks.h"
#include "engine/catalog/Server.h"
#include "gui/support/WindowTest.h"
#include "support/ScanRun.h"

namespace tovan {
namespace {

using Column = ServerListModel::Column;

// The root group of a started application: a scanned local server, a group
// holding an FTP server, an offline FTP server and a downloads node, shown
// by the model under test (which checks itself, fatally, after every signal).
class ServerListModelTest : public test::WindowTest {
protected:
    ServerListModelTest() {
        nas = add_local_server("nas");
        test::write_file_at(folder.file("places/nas/docs/a.txt"), "alpha", Start);
        test::write_file_at(folder.file("places/nas/b.txt"), "beta", Start);
        EXPECT_TRUE(test::scan(nas->server));
        nas->online = true;
        const SharedPtr<TreeEntry> films = TreeEntry::make_group("Films");
        films->children.push_back(ftp_node(""));
        films->children.front()->online = true;
        root()->children.push_back(films);
        root()->children.push_back(offline);
        SharedPtr<TreeEntry> downloads = TreeEntry::make_group("Downloads");
        downloads->kind = TreeEntry::Downloads;
        root()->children.push_back(downloads);
        model.show_group(root());
    }

    SharedPtr<TreeEntry> root() { return application->document()->servers(); }
    static SharedPtr<TreeEntry> ftp_node(const std::string& name) {
        auto server = make_shared<Server>();
        EXPECT_TRUE(server->from_url("ftp://off.example/pub/"));
        return TreeEntry::make_server_node(server, name);
    }
    std::string column(Column column) const {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, column).data().toString();
        return texts.join(" | ").toStdString();
    }

    SharedPtr<TreeEntry> nas;
    const SharedPtr<TreeEntry> offline = ftp_node("ftp://joe:secret@off.example/");
    ServerListModel model{application->options()};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ServerListModelTest, ShowsEachGroupAndServerWithItsKindTotalsAndMarks) {
    EXPECT_EQ(column(Column::Name), "nas | Films | ftp://joe:***@off.example/");
    EXPECT_EQ(column(Column::Type), "Local | Group | Ftp");
    EXPECT_EQ(column(Column::Folders), "1 | 0 | 0");
    EXPECT_EQ(column(Column::Files), "2 | 0 | 0");
    EXPECT_EQ(column(Column::Size), "9 Bytes | 0 Bytes | 0 Bytes");
    EXPECT_FALSE(model.index(0, Column::Name).data(Qt::ForegroundRole).isValid());

    // A file found since, and marked, shows in place.
    test::write_file_at(folder.file("places/nas/c.txt"), "gamma", Start);
    ASSERT_TRUE(test::scan(nas->server));
    ChangeMarks::set(*test::entry_at(nas->server->root(), "c.txt"), EntryState::New);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.refresh();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(column(Column::Files), "3 | 0 | 0");
    EXPECT_EQ(model.index(0, Column::Name).data(Qt::ForegroundRole).value<QColor>(),
              QColor(220, 0, 0));
    EXPECT_FALSE(model.index(1, Column::Name).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.node_at(0), nas);
}

// The offline server goes and comes back as a row of its own; the selection stays.
TEST_F(ServerListModelTest, TheOnlineOnlyFilterLeavesOutServersThatAreOffline) {
    QItemSelectionModel selection(&model);
    selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    application->options().show_online_only = true;
    model.refresh();
    EXPECT_EQ(column(Column::Name), "nas | Films");
    EXPECT_EQ(removed.size(), 1);

    offline->online = true;
    model.refresh();
    EXPECT_EQ(column(Column::Name), "nas | Films | ftp://joe:***@off.example/");
    EXPECT_EQ(reset.size(), 0);
    EXPECT_TRUE(selection.isRowSelected(1));
    EXPECT_EQ(model.node_at(1)->label(), "Films");
}

}  // namespace
}  // namespace tovan
