#include "platform/ui/FileDialog.h"
#include "platform/ui/tests/FileDialogTestSupport.h"

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

namespace zor::platform::ui::tests {
namespace {

class SaveAsTypingTest : public UserFileDialogTest {
protected:
    // Ctrl+A, then the text one key at a time, all before the dialog hears
    // from its listings.
    static void Retype(QWidget* box, const QString& text)
    {
        Press(box, Qt::Key_A, QString(), Qt::ControlModifier);
        for (const QChar typed : text)
            Press(box, Qt::Key_unknown, QString(typed));
    }
};

// "/proc/" typed, then a new path in a writable folder. Qt's dialog selects
// the folder each typed prefix names and drops it again as the text moves
// on; a folder it failed to drop came back selected once a listing landed
// after the keys (here the dialog's own folder, which another program writes
// a file into), and took the place of the typed name: Save disabled, or
// Enter opening the folder. The runs order the /proc listing before or
// after the new path, in folders whose names the dialog meets differently.
TEST_F(SaveAsTypingTest, ATypedPathSavesWhateverWasTypedOrListedBefore)
{
    struct Run {
        const char* folder;
        bool procListedFirst;
    };
    const Run runs[] = {
        {"x/documents", true},           {"x/documents", false},
        {"project/documents", true},     {"project/documents", false},
        {"desktop-road/documents", true}, {"desktop-road/documents", false},
    };
    int unsaved = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(std::string(run.folder) + (run.procListedFirst ? ", /proc listed first" : ", /proc listed later"));
        const std::filesystem::path folder = folder_ / run.folder;
        std::filesystem::create_directories(folder);
        const std::u16string start = Path(run.folder);
        const std::u16string target = Path(std::string(run.folder) + "/keys.zeq");
        char16_t buffer[512] = {};
        OPENFILENAMEW record;
        record.hwndOwner = TopLevel();
        record.lpstrFilter = u"Velmora files (*.zeq)\0*.zeq\0";
        record.lpstrFile = buffer;
        record.nMaxFile = 512;
        record.lpstrInitialDir = start.c_str();
        bool saveEnabled = false;
        bool stayedOpen = false;
        testing::WhenIdle([&] {
            QFileDialog* dialog = ShownDialog();
            ASSERT_NE(dialog, nullptr);
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(box && model && buttons && buttons->button(QDialogButtonBox::Save));
            const QString shown = QString::fromStdU16String(start);
            const auto procListed = [model] { return model->rowCount(model->index(QStringLiteral("/proc"))) > 0; };
            const auto typeTheNewPath = [&, dialog, box, model, buttons, shown] {
                Retype(box, QString::fromStdU16String(target));
                ZorTestWriteFile(folder / "other.zeq", "another program's file");
                WhenShown([model, shown] { return model->rowCount(model->index(shown)) > 0; },
                          [&, dialog, box, buttons] {
                              saveEnabled = buttons->button(QDialogButtonBox::Save)->isEnabled();
                              Press(box, Qt::Key_Return, QStringLiteral("\r"));
                              // Enter either closed the dialog or left it for good.
                              stayedOpen = dialog->isVisible();
                              if (stayedOpen)
                                  dialog->reject();
                          },
                          "the listing of the folder it shows");
            };
            Retype(box, QStringLiteral("/proc/"));
            if (run.procListedFirst)
                WhenShown(procListed, typeTheNewPath, "the listing of /proc");
            else
                typeTheNewPath();
        });
        const BOOL saved = GetSaveFileNameW(&record);
        EXPECT_TRUE(saveEnabled);
        EXPECT_FALSE(stayedOpen) << "Enter left the dialog open";
        EXPECT_TRUE(saved);
        EXPECT_EQ(std::u16string(buffer), target);
        if (!saved)
            ++unsaved;
        std::filesystem::remove(folder / "other.zeq");
    }
    EXPECT_EQ(unsaved, 0) << unsaved << " of " << std::size(runs) << " runs could not save";
}

} // namespace
} // namespace zor::platform::ui::tests
