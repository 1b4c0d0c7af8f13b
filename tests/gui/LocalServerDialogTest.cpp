#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/SystemPaths.h"
#include "app/gui/LocalServerDialog.h"
#include "gui/support/Modal.h"

namespace tovan {
namespace {

using Place = LocalServerDialog::Place;
using Record = LocalServerDialog::Record;
using test::child;
using test::when_shown;

struct Typed {
    Place place;
    const char* path;
    // The path on OK; null where OK stays disabled.
    const char* accepted;
};

class PathsOfAPlace : public ::testing::TestWithParam<Typed> {};

// "/" and every other short path used to be dropped without a word.
TEST_P(PathsOfAPlace, OkWaitsForAPathOfThatPlace) {
    const Typed& typed = GetParam();
    when_shown("serverPathDialog", [&](QWidget& dialog) {
        auto& path = child<QLineEdit>(dialog, "path");
        EXPECT_TRUE(path.hasFocus());
        QTest::keyClicks(&path, typed.path);
        QPushButton* ok = child<QDialogButtonBox>(dialog, "buttons").button(QDialogButtonBox::Ok);
        EXPECT_EQ(ok->isEnabled(), typed.accepted != nullptr) << typed.path;
        QTest::keyClick(&path, Qt::Key_Return);
        if (dialog.isVisible())
            QTest::keyClick(&path, Qt::Key_Escape);
    });
    const std::optional<Record> result = LocalServerDialog::ask(nullptr, {typed.place});
    if (typed.accepted == nullptr) {
        EXPECT_EQ(result, std::nullopt);
        return;
    }
    std::string expected = typed.accepted;
    if (expected.starts_with('~'))
        expected = SystemPaths::environment("HOME") + expected.substr(1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->path, expected);
}

INSTANTIATE_TEST_SUITE_P(
    LocalAndNetwork, PathsOfAPlace,
    ::testing::Values(Typed{Place::Local, "/", "/"},
                      Typed{Place::Local, "/srv/media", "/srv/media/"},
                      Typed{Place::Local, "~", "~/"}, Typed{Place::Local, "media", nullptr},
                      Typed{Place::Local, "smb://nas/media", nullptr},
                      Typed{Place::Network, "smb://nas/media", "smb://nas/media/"},
                      Typed{Place::Network, "//nas/media/", "//nas/media/"},
                      Typed{Place::Network, "/srv/media", nullptr}));

TEST(LocalServerDialog, TheNameFollowsThePathUntilItIsGivenOneOfItsOwn) {
    when_shown("serverPathDialog", [](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Add Network Server");
        auto& path = child<QLineEdit>(dialog, "path");
        auto& name = child<QLineEdit>(dialog, "name");
        QTest::keyClicks(&path, "smb://me:secret@nas/films");
        EXPECT_EQ(name.text(), "smb://me:***@nas/films");
        name.setFocus();
        name.selectAll();
        QTest::keyClick(&name, Qt::Key_Delete);
        path.setFocus();
        EXPECT_EQ(name.text(), "smb://me:***@nas/films");
        name.setFocus();
        QTest::keyClicks(&name, " (NAS)");
        QTest::keyClicks(&path, "/new");
        EXPECT_EQ(name.text(), "smb://me:***@nas/films (NAS)");
        QTest::keyClick(&path, Qt::Key_Return);
    });
    EXPECT_EQ(
        LocalServerDialog::ask(nullptr, {Place::Network}),
        (Record{Place::Network, "smb://me:secret@nas/films/new/", "smb://me:***@nas/films (NAS)"}));
}

TEST(LocalServerDialog, EditingKeepsTheServersOwnNameAndCancelGivesNothing) {
    when_shown("serverPathDialog", [](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit Local Folder");
        QTest::keyClicks(&child<QLineEdit>(dialog, "path"), "x");
        EXPECT_EQ(child<QLineEdit>(dialog, "name").text(), "Media");
        QTest::mouseClick(
            child<QDialogButtonBox>(dialog, "buttons").button(QDialogButtonBox::Cancel),
            Qt::LeftButton);
    });
    EXPECT_EQ(LocalServerDialog::ask(nullptr, {Place::Local, "/srv/media/", "Media"}),
              std::nullopt);
}

}  // namespace
}  // namespace tovan
