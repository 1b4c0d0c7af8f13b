#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/gui/FtpServerDialog.h"
#include "engine/catalog/UrlAuthority.h"
#include "gui/support/Modal.h"
#include "support/CatalogText.h"
#include "support/LoadedDocument.h"
#include "support/TempFolder.h"

namespace tovan {
namespace {

using test::child;
using test::on_next_modal;

QLineEdit& field(QWidget& dialog, const char* name) {
    return child<QLineEdit>(dialog, name);
}

std::string text(QWidget& dialog, const char* name) {
    return field(dialog, name).text().toStdString();
}

void retype(QWidget& dialog, const char* name, const QString& typed) {
    QLineEdit& line = field(dialog, name);
    line.setFocus();
    line.selectAll();
    QTest::keyClicks(&line, typed);
}

// The host field once took "host:port" as a login and broke on passwords
// holding ":", "@" or "/"; it reads URLs, and leaving it spreads one over the
// other fields while the name follows the host.
TEST(FtpServerDialog, TheHostFieldSpreadsAUrlOverTheFields) {
    struct Case {
        const char* typed;
        const char* host;
        const char* login;
        const char* password;
        const char* port;
        const char* folder;
        bool secure;
    };
    // clang-format off
    const Case cases[] = {
        {"ftp.example.org", "ftp.example.org", "", "", "21", "/", false},
        {"ftp.example.org:2121", "ftp.example.org", "", "", "2121", "/", false},
        {"me:secret@ftp.example.org", "ftp.example.org", "me", "secret", "21", "/", false},
        {"ftp://me%40corp:p%3Aa%40s%2Fs@host/pub/", "host", "me@corp", "p:a@s/s", "21", "/pub/", false},
        {"[::1]:2121", "[::1]", "", "", "2121", "/", false},
        {"ftps://u:p@host:990/", "host", "u", "p", "990", "/", true},
        {"sftp://me@host/srv/", "host", "me", "", "22", "/srv/", false},
        {"anonymous@10.0.0.5", "10.0.0.5", "anonymous", "", "21", "/", false},
        {"me:p@ss:w@host:21/", "host", "me", "p@ss:w", "21", "/", false},
    };
    // clang-format on
    for (const Case& each : cases) {
        SCOPED_TRACE(each.typed);
        on_next_modal<FtpServerDialog>([&](FtpServerDialog& dialog) {
            EXPECT_EQ(QApplication::focusWidget(), &field(dialog, "host"));
            QTest::keyClicks(&field(dialog, "host"), each.typed);
            QTest::keyClick(&field(dialog, "host"), Qt::Key_Tab);
            EXPECT_EQ(text(dialog, "host"), each.host);
            EXPECT_EQ(text(dialog, "name"),
                      QString(each.host).remove('[').remove(']').toStdString());
            EXPECT_EQ(text(dialog, "login"), each.login);
            EXPECT_EQ(text(dialog, "password"), each.password);
            EXPECT_EQ(field(dialog, "password").echoMode(), QLineEdit::Password);
            EXPECT_EQ(text(dialog, "port"), each.port);
            EXPECT_EQ(text(dialog, "folder"), each.folder);
            EXPECT_EQ(child<QCheckBox>(dialog, "secure").isChecked(), each.secure);
            EXPECT_EQ(child<QCheckBox>(dialog, "ssh").isChecked(),
                      std::string_view(each.typed).starts_with("sftp://"));
            QTest::mouseClick(&child<QPushButton>(dialog, "ok"), Qt::LeftButton);
        });
        const std::optional<FtpServerForm> form = FtpServerDialog::ask(nullptr);
        ASSERT_TRUE(form);
        EXPECT_EQ(UrlAuthority::url_host(form->settings.host), each.host);
        EXPECT_EQ(form->settings.password, each.password);
        EXPECT_EQ(form->settings.port, QString(each.port).toUInt());
        EXPECT_EQ(form->kind() == ServerKind::Sftp, each.port == std::string_view("22"));
    }
}

// An empty host once closed the dialog without effect.
TEST(FtpServerDialog, OkWaitsForAHostItCanUse) {
    on_next_modal<FtpServerDialog>([](FtpServerDialog& dialog) {
        auto& ok = child<QPushButton>(dialog, "ok");
        EXPECT_FALSE(ok.isEnabled());
        QTest::keyClick(&field(dialog, "host"), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClicks(&field(dialog, "host"), "bad host");
        EXPECT_FALSE(ok.isEnabled());
        EXPECT_TRUE(child<QLabel>(dialog, "hostProblem").text().contains("holds \" \""));
        retype(dialog, "host", "good-host");
        EXPECT_TRUE(ok.isEnabled());
        EXPECT_TRUE(child<QLabel>(dialog, "hostProblem").isHidden());
        QTest::keyClick(&field(dialog, "host"), Qt::Key_Escape);
    });
    EXPECT_FALSE(FtpServerDialog::ask(nullptr));
}

TEST(FtpServerDialog, ANumberOutOfRangeIsNamedAndTheDialogStaysOpen) {
    struct Case {
        const char* field;
        const char* wrong;
        const char* range;
        std::uint32_t FtpServerForm::*value;
    };
    const Case cases[] = {
        {"port", "65536", "between 1 and 65535", nullptr},
        {"connections", "0", "between 1 and 100", &FtpServerForm::connections},
        {"delay", "60001", "between 0 and 60000", &FtpServerForm::delay},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.field);
        on_next_modal<FtpServerDialog>([&](FtpServerDialog& dialog) {
            QTest::keyClicks(&field(dialog, "host"), "host");
            retype(dialog, each.field, each.wrong);
            QString said;
            on_next_modal<QMessageBox>([&](QMessageBox& box) {
                said = box.text();
                box.accept();
            });
            QTest::keyClick(&field(dialog, "host"), Qt::Key_Return);
            EXPECT_TRUE(said.contains(each.range)) << said.toStdString();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.focusWidget(), &field(dialog, each.field));
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            retype(dialog, each.field, "7");
            QTest::keyClick(&field(dialog, each.field), Qt::Key_Return);
        });
        const std::optional<FtpServerForm> form = FtpServerDialog::ask(nullptr);
        ASSERT_TRUE(form);
        EXPECT_EQ(each.value != nullptr ? (*form).*each.value : form->settings.port, 7u);
    }
}

// Cancel changes nothing; OK changes what was edited and keeps the catalog.
TEST(FtpServerDialog, TheDocumentChangesOnlyOnOk) {
    test::TempFolder folder;
    test::LoadedDocument document(folder.path());
    const SharedPtr<TreeEntry> node =
        test::server_node("ftp://me:p%40ss@ftp.example.org:2121/pub/", "mirror");
    test::add_file(node->server->root(), "readme");
    document.servers()->children.push_back(node);
    document.store();
    const std::string servers_file = folder.file("servers.dat");
    const std::string stored = test::read_file(servers_file);

    on_next_modal<FtpServerDialog>([](FtpServerDialog& dialog) {
        EXPECT_EQ(text(dialog, "host"), "ftp.example.org");
        EXPECT_EQ(text(dialog, "password"), "p@ss");
        retype(dialog, "port", "21");
        QTest::mouseClick(&child<QPushButton>(dialog, "cancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(FtpServerDialog::ask(nullptr, node.get()));
    document.store();
    EXPECT_EQ(test::read_file(servers_file), stored);

    on_next_modal<FtpServerDialog>([](FtpServerDialog& dialog) {
        retype(dialog, "name", "old mirror");
        retype(dialog, "port", "21");
        child<QRadioButton>(dialog, "automatic").click();
        QTest::mouseClick(&child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    });
    const std::optional<FtpServerForm> form = FtpServerDialog::ask(nullptr, node.get());
    ASSERT_TRUE(form);
    form->apply_to(*node);
    document.store();
    const test::LoadedDocument reloaded(folder.path());
    const TreeEntry& kept = *reloaded.servers()->children.at(0);
    EXPECT_EQ(kept.name, "old mirror");
    EXPECT_EQ(kept.server->url(), "ftp://me:p%40ss@ftp.example.org/pub/");
    EXPECT_EQ(kept.server->connections_limit(), 0u);
    EXPECT_EQ(kept.server->root()->child_count(), 1u);
}

}  // namespace
}  // namespace tovan
