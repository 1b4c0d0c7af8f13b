#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/DownloadList.h"
#include "app/UrlHistory.h"
#include "app/gui/TrayIcon.h"
#include "app/gui/UrlDialog.h"
#include "gui/support/Modal.h"
#include "gui/support/WindowTest.h"
#include "support/LoadedDocument.h"
#include "support/WaitUntil.h"

namespace tovan {
namespace {

using test::on_next_modal;

QComboBox& url_box(QWidget& dialog) {
    return *dialog.findChild<QComboBox*>("url");
}

void click(QWidget& dialog, const char* button) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
}

void set_clipboard(const std::vector<std::pair<QString, QByteArray>>& formats) {
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats) data->setData(format, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray utf16(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Which format wins is the core's (ClipboardUrlTest); here each format is read.
TEST(UrlDialog, OpensWithTheClipboardsUrlReadFromEachFormat) {
    const QByteArray list = "# copied\r\nftp://a/1.iso\r\n";
    const QByteArray moz = utf16("https://b/2.iso\nThe title");
    const QByteArray plain = "ftp://me:s3cret@c/3.iso";
    struct Case {
        std::vector<std::pair<QString, QByteArray>> formats;
        const char* shown;
        const char* url;
    };
    const Case cases[] = {
        {{{"text/uri-list", list}}, "ftp://a/1.iso", "ftp://a/1.iso"},
        {{{"text/x-moz-url", moz}}, "https://b/2.iso", "https://b/2.iso"},
        {{{"text/plain", plain}}, "ftp://me:***@c/3.iso", "ftp://me:s3cret@c/3.iso"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.url);
        set_clipboard(each.formats);
        std::vector<std::string> history;
        on_next_modal<UrlDialog>([&](UrlDialog& dialog) {
            EXPECT_EQ(url_box(dialog).currentText(), each.shown);
            click(dialog, "ok");
        });
        EXPECT_EQ(UrlDialog::ask(nullptr, history), each.url);
        EXPECT_EQ(history, std::vector<std::string>{each.url});
    }
    QGuiApplication::clipboard()->clear();
}

// The history was once cut to its first 40 entries, so no new URL ever joined
// it, and URLs were cut at 255 characters.
TEST(UrlDialog, TheHistoryKeepsTheNewestUrlsWhole) {
    QGuiApplication::clipboard()->clear();
    std::vector<std::string> history;
    for (std::size_t n = 1; n <= UrlHistory::Limit; ++n)
        history.push_back("ftp://me:pw" + std::to_string(n) + "@host/" + std::to_string(n));
    const std::string long_url = "https://example.org/" + std::string(300, 'a') + ".iso";

    on_next_modal<UrlDialog>([&](UrlDialog& dialog) {
        QComboBox& box = url_box(dialog);
        EXPECT_EQ(box.count(), static_cast<int>(UrlHistory::Limit));
        EXPECT_EQ(box.itemText(0), "ftp://me:***@host/40");
        EXPECT_TRUE(box.currentText().isEmpty());
        EXPECT_FALSE(dialog.findChild<QPushButton*>("ok")->isEnabled());
        QTest::keyClicks(&box, "https://example.org/pub/");
        EXPECT_FALSE(dialog.findChild<QPushButton*>("ok")->isEnabled());
        EXPECT_TRUE(dialog.findChild<QLabel*>("problem")->text().contains("names a folder"));
        box.lineEdit()->clear();
        QTest::keyClicks(&box, QString::fromStdString(long_url));
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_EQ(UrlDialog::ask(nullptr, history), long_url);
    ASSERT_EQ(history.size(), UrlHistory::Limit);
    EXPECT_EQ(history.front(), "ftp://me:pw2@host/2");
    EXPECT_EQ(history.back(), long_url);

    // A URL picked from the list and edited keeps its password.
    on_next_modal<UrlDialog>([](UrlDialog& dialog) {
        QComboBox& box = url_box(dialog);
        box.setCurrentIndex(3);
        EXPECT_EQ(box.currentText(), "ftp://me:***@host/38");
        QTest::keyClicks(&box, ".iso");
        click(dialog, "ok");
    });
    EXPECT_EQ(UrlDialog::ask(nullptr, history), "ftp://me:pw38@host/38.iso");
}

using UrlToDownloadTest = test::WindowTest;

// As `ferrovane-cli download URL`: Cancel leaves every file as it was; OK
// stores a job into the download folder, runs it and keeps the URL.
TEST_F(UrlToDownloadTest, CancelChangesNothingAndOkStartsAStoredJob) {
    QGuiApplication::clipboard()->clear();
    const std::string to = folder.file("to");
    application->options().download_folder = to;
    std::filesystem::create_directories(folder.file("from"));
    test::write_file(folder.file("from/file.bin"), "the bytes");
    const std::string url = folder.file("from/file.bin");
    open_window();
    application->document()->store();
    const auto stored = test::data_files(data_folder());

    on_next_modal<UrlDialog>([&](UrlDialog& dialog) {
        QTest::keyClicks(&url_box(dialog), QString::fromStdString(url));
        click(dialog, "cancel");
    });
    emit window->tray()->url_requested();
    EXPECT_EQ(test::data_files(data_folder()), stored);
    EXPECT_TRUE(application->options().download_urls.empty());

    on_next_modal<UrlDialog>([&](UrlDialog& dialog) {
        QTest::keyClicks(&url_box(dialog), QString::fromStdString(url));
        click(dialog, "ok");
    });
    window->route(Command::UrlToDownload);
    EXPECT_TRUE(test::wait_until([&] { return test::read_file(to + "/file.bin") == "the bytes"; }));

    test::LoadedDocument saved(data_folder());
    const auto jobs = DownloadList(saved.downloads()).jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->destination_path(), to + "/file.bin");
    Options options;
    options.load(data_folder(), saved.damaged);
    EXPECT_EQ(options.download_urls, std::vector<std::string>{url});
}

}  // namespace
}  // namespace tovan
