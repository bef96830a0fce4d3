#include "platform/ui/FileDialog.h"

#include "platform/Text/CodePage.h"
#include "platform/ui/Internal/Dialogs.h"
#include "platform/ui/Internal/Placement.h"
#include "platform/ui/Internal/TestHooks.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Internal/Widgets.h"
#include "platform/ui/MessageQueue.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace zor::platform::ui {
namespace {

QString PathToQt(std::u16string_view path)
{
    return QString::fromUtf8(Utf16ToUtf8(path));
}

std::u16string PathFromQt(const QString& path)
{
    return Utf8ToUtf16(path.toUtf8().toStdString());
}

// "Description (pattern pattern)" for each pair of the filter string; a
// description that already ends with its patterns keeps them once.
QStringList NameFilters(const char16_t* filter)
{
    QStringList filters;
    if (!filter)
        return filters;
    while (*filter) {
        const std::u16string_view description(filter);
        filter += description.size() + 1;
        const std::u16string_view pattern(filter);
        if (pattern.empty())
            break;
        filter += pattern.size() + 1;
        const QString raw = QString::fromUtf16(pattern.data(), static_cast<qsizetype>(pattern.size()));
        const QString patterns = QString(raw).replace(u';', u' ');
        QString text = QString::fromUtf16(description.data(), static_cast<qsizetype>(description.size()));
        for (const QString& shown : {raw, patterns}) {
            const QString tail = u'(' + shown + u')';
            if (text.endsWith(tail)) {
                text.chop(tail.size());
                break;
            }
        }
        filters << text.trimmed() + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

// Icons and types from a file's name and kind alone. Qt's own provider reads
// the first bytes of a file whose name tells nothing, on the UI thread, and
// a read can block for good (the kernel's log in /proc, a stalled mount).
class NamesOnlyIcons final : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override { return QFileIconProvider::icon(info.isDir() ? Folder : File); }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType kind = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return kind.comment().isEmpty() ? kind.name() : kind.comment();
    }
};

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The folder the dialog opens in: the one asked for, else the one the file
// name lies in, else the user's documents folder, else the home folder.
QString StartFolder(const OPENFILENAMEW& record)
{
    if (record.lpstrInitialDir && record.lpstrInitialDir[0])
        return PathToQt(record.lpstrInitialDir);
    const QString file = PathToQt(record.lpstrFile);
    if (file.contains(u'/')) {
        const QString folder = QFileInfo(file).absolutePath();
        if (IsFolder(folder))
            return folder;
    }
    if (const QString documents = qEnvironmentVariable("XDG_DOCUMENTS_DIR"); IsFolder(documents))
        return documents;
    if (const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); IsFolder(documents))
        return documents;
    return QDir::homePath();
}

// The one path the name box names, as the dialog reads it: relative to the
// folder shown, "~" for the home folder. None for an empty box, a list of
// quoted names or a network path, which the dialog reads in ways of its own.
std::optional<QString> TypedPath(const QString& text, const QDir& folder)
{
    if (text.isEmpty() || text.contains(u'"') || text.startsWith(QStringLiteral("//")) || text.startsWith(u'\\'))
        return std::nullopt;
    QString path = folder.absoluteFilePath(text);
    if ((text == QStringLiteral("~") || text.startsWith(QStringLiteral("~/"))) && !QFileInfo::exists(path))
        path = QDir::homePath() + text.mid(1);
    return QDir::cleanPath(path);
}

// The dialog takes its list's selected rows before the typed name, both for
// the button and for Enter. As a name is typed it drops the rows that the
// earlier text selected by toggling the rows the selection model reports,
// and only while the box has the keyboard. A row slips through when a row
// of the same number in another folder is being toggled: the model leaves
// it out of its report until a listing lands (any folder's) and then
// reports it selected again. The typed name then loses to that folder:
// Save stays disabled, or Enter opens the folder. So each text keeps only
// the row it names.
void KeepOnlyTheTypedRow(const QFileDialog& dialog, const QLineEdit& name, QItemSelectionModel& selection)
{
    const std::optional<QString> typed = TypedPath(name.text(), dialog.directory());
    if (!typed)
        return;
    QItemSelection stale;
    for (const QModelIndex& index : selection.selection().indexes())
        if (QDir::cleanPath(index.data(QFileSystemModel::FilePathRole).toString()) != *typed)
            stale.select(index, index);
    if (!stale.isEmpty())
        selection.select(stale, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

// A window of its own, so that it stays enabled while its owner is not;
// kept above the owner and centred on it, inside its screen's work area.
void PlaceOver(QWidget& dialog, internal::UiState& state, const internal::WindowRecord* owner)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!owner || !owner->widget)
        return;
    internal::KeepAboveOwner(dialog, *owner->widget);
    const QSize size = dialog.sizeHint();
    const RECT placed = internal::CentredInside(RECT{0, 0, size.width(), size.height()}, internal::WindowSystemFrame(state),
                                                owner->rect, internal::OwnersWorkArea(state, owner->handle));
    dialog.setGeometry(placed.left, placed.top, size.width(), size.height());
}

std::optional<std::u16string> AskUser(const OPENFILENAMEW& record, bool save)
{
    internal::UiState* state = internal::State();
    if (!state)
        return std::nullopt;
    const internal::WindowRecord* owner = internal::Find(*state, internal::Root(*state, record.hwndOwner));
    NamesOnlyIcons icons;
    QFileDialog dialog;
    // Qt's own dialog, so that it runs in this loop and on any desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(record.lpstrFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const qsizetype index = std::clamp<qsizetype>(static_cast<qsizetype>(record.nFilterIndex) - 1, 0, filters.size() - 1);
        dialog.selectNameFilter(filters[index]);
    }
    dialog.setDirectory(StartFolder(record));
    if (record.lpstrFile[0])
        dialog.selectFile(PathToQt(record.lpstrFile));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (name && list && list->selectionModel()) {
        QItemSelectionModel* selection = list->selectionModel();
        // After the dialog's own handling of the text, which selects the row
        // the new text names.
        QObject::connect(name, &QLineEdit::textChanged, &dialog,
                         [&dialog, name, selection] { KeepOnlyTheTypedRow(dialog, *name, *selection); });
    }
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&finished] {
        finished = true;
        // Wakes the loop, which waits for the layer's messages.
        PostMessageW(nullptr, 0, 0, 0);
    });
    PlaceOver(dialog, *state, owner);
    const internal::DisabledOwner disabled(record.hwndOwner);
    dialog.show();
    internal::RunModalLoop(nullptr, [&finished] { return finished; });
    if (!finished || dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return PathFromQt(dialog.selectedFiles().front());
}

BOOL RunFileDialog(OPENFILENAMEW* record, bool save)
{
    if (!record || !record->lpstrFile || record->nMaxFile == 0)
        return FALSE;
    std::optional<std::u16string> chosen;
    if (internal::Hooks().fileDialog)
        chosen = internal::Hooks().fileDialog(*record, save);
    else if (internal::MissingHook(save ? "save file dialog" : "open file dialog"))
        return FALSE;
    else
        chosen = AskUser(*record, save);
    // A path cut to the buffer would name another file: it does not count.
    if (!chosen || chosen->empty() || chosen->size() >= record->nMaxFile)
        return FALSE;
    std::copy(chosen->begin(), chosen->end(), record->lpstrFile);
    record->lpstrFile[chosen->size()] = u'\0';
    return TRUE;
}

} // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* record)
{
    return RunFileDialog(record, false);
}

BOOL GetSaveFileNameW(OPENFILENAMEW* record)
{
    return RunFileDialog(record, true);
}

} // namespace zor::platform::ui
