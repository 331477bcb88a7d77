/*
 * Provides the replaceable modal UI and its Qt implementation. Ui returns the object installed by
 * SetUi, or else one static TQtUi, so a test can swap every box and dialog. TQtUi maps message
 * flags onto QMessageBox, asks questions with chosen labels, reads a line of text, and runs Qt's
 * file dialog or the font form for the dialog objects. Every box is parented to DialogParent's
 * window. The dialogs' Execute goes through Ui and restores their fields on cancel.
 */
#include "Ui.h"

#include "FontDialogForm.h"
#include "StdDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLocale>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace {

TUi* gInstalled = nullptr;

// A progress window is never a box's parent: it goes when its work ends,
// and would take an open box with it.
QWidget* DialogParent()
{
    // Climbs from each progress dialog to its parent's window. When a progress dialog has no
    // parent, the result is null and the box becomes top-level.
    QWidget* window = QApplication::activeWindow();
    while (qobject_cast<QProgressDialog*>(window))
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return window;
}

// The 1-based type chosen in Qt's dialog, 0 if unknown. Qt reports the
// type's shown text, which is only the description, so the position in the
// type box tells types with equal descriptions apart.
int ChosenType(const QFileDialog& fileDialog, const TOpenDialog& dialog)
{
    // Qt's widget dialog names its type box, which gives the position directly. Otherwise the
    // first filter whose full text or bare description equals the shown text wins.
    if (const auto* combo = fileDialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        return combo->currentIndex() + 1;
    const QString shown = fileDialog.selectedNameFilter();
    const QStringList filters = TQtUi::NameFilters(dialog);
    const QList<TOpenDialog::TFilterEntry> entries = dialog.FilterEntries();
    for (int i = 0; i < filters.size(); ++i)
        if (filters[i] == shown || entries[i].Description.simplified() == shown)
            return i + 1;
    return 0;
}

// A question with Yes and No has no way out but its two buttons: Qt would
// take Escape or the window's close button as No, and the save question's
// No throws the text away.
class TAnswerBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Qt's file list writes sizes and dates in the system's locale, which may be
// no locale at all (C); they are written in the program's (QLocale()).
class TProgramFormats : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // QFileSystemModel's size and date columns.
        enum { ColumnSize = 1, ColumnModified = 3 };
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != ColumnSize && index.column() != ColumnModified))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == ColumnModified)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        // Files get a size formatted with the program's locale; directories keep the model's own
        // text.
        return QLocale().formattedDataSize(files->size(source));
    }
};

} // namespace

TUi::~TUi() = default;

TUi& Ui()
{
    static TQtUi qtUi;
    // An installed UI takes precedence; SetUi(nullptr) puts the Qt one back.
    return gInstalled ? *gInstalled : qtUi;
}

void SetUi(TUi* ui)
{
    gInstalled = ui;
}

int TQtUi::MessageBox(const QString& text, const QString& caption, int flags)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The icon is read from bits 4 to 7 and the buttons from bits 0 to 3; an unknown icon shows
    // none.
    switch (flags & 0xF0) {
    case MB_ICONSTOP: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
    }
    // Only Yes/No gets its own box. Every other button code is shown as OK alone and reports IDOK.
    if ((flags & 0x0F) == MB_YESNO) {
        TAnswerBox box(icon, caption, text, QMessageBox::Yes | QMessageBox::No, DialogParent());
        // With no close box, and Escape swallowed by TAnswerBox, only Yes or No can end the box.
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, DialogParent());
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

int TQtUi::Question(const QString& text, const QString& caption, const QStringList& buttons, int defaultButton)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, DialogParent());
    QList<QAbstractButton*> shown;
    // All buttons share AcceptRole, so the answer comes from clickedButton, not from exec's
    // result.
    for (const QString& label : buttons)
        shown.append(box.addButton(label, QMessageBox::AcceptRole));
    // With no labels nothing is shown and the result is -1.
    if (shown.isEmpty())
        return -1;
    if (defaultButton >= 0 && defaultButton < shown.size())
        box.setDefaultButton(static_cast<QPushButton*>(shown[defaultButton]));
    // Escape, or any outcome with no clicked button, picks the last label. For example, Save,
    // Discard, Cancel gives 2.
    box.setEscapeButton(shown.last());
    box.exec();
    const qsizetype chosen = shown.indexOf(box.clickedButton());
    return chosen >= 0 ? int(chosen) : int(shown.size() - 1);
}

bool TQtUi::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    QInputDialog dialog(DialogParent());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QStringList TQtUi::NameFilters(const TOpenDialog& dialog)
{
    QStringList filters;
    for (const TOpenDialog::TFilterEntry& e : dialog.FilterEntries()) {
        QStringList patterns;
        // Qt's pattern for all files is *, so "All|*.*;*.txt" becomes "All (* *.txt)".
        for (const QString& mask : e.Masks)
            patterns.append(mask == QLatin1String("*.*") ? QStringLiteral("*") : mask);
        filters.append(e.Description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}

std::unique_ptr<QFileDialog> TQtUi::CreateFileDialog(TOpenDialog& dialog, QWidget* parent)
{
    auto fd = std::make_unique<QFileDialog>(parent);
    // Qt's own dialog: the same on every desktop, German with qtbase_de, and
    // its default suffix can follow the chosen type while it is open.
    fd->setOption(QFileDialog::DontUseNativeDialog);
    // Only descriptions show in the type box, which is why ChosenType also compares bare
    // descriptions.
    fd->setOption(QFileDialog::HideNameFilterDetails);
    fd->setProxyModel(new TProgramFormats(fd.get()));
    if (dialog.IsSave()) {
        fd->setAcceptMode(QFileDialog::AcceptSave);
        fd->setFileMode(QFileDialog::AnyFile);
        // Qt's overwrite question appears only with ofOverwritePrompt.
        fd->setOption(QFileDialog::DontConfirmOverwrite, !(dialog.Options & ofOverwritePrompt));
    } else {
        fd->setAcceptMode(QFileDialog::AcceptOpen);
        fd->setFileMode((dialog.Options & ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    const QStringList filters = NameFilters(dialog);
    fd->setNameFilters(filters);
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
        fd->selectNameFilter(filters.at(dialog.FilterIndex - 1));
    fd->setDefaultSuffix(dialog.DefaultExt);
    if (!dialog.Title.isEmpty())
        fd->setWindowTitle(dialog.Title);
    const QFileInfo info(dialog.FileName);
    // An absolute FileName gives both the start directory and the name to select; a relative one
    // gives only the name, in InitialDir.
    if (!dialog.FileName.isEmpty() && info.isAbsolute())
        fd->setDirectory(info.absolutePath());
    else if (!dialog.InitialDir.isEmpty())
        fd->setDirectory(dialog.InitialDir);
    if (!dialog.FileName.isEmpty())
        fd->selectFile(info.fileName());
    QFileDialog* raw = fd.get();
    // While the dialog is open, a new type updates FilterIndex and runs OnTypeChange. It then
    // reloads DefaultExt, which that handler may have changed, into the dialog.
    QObject::connect(raw, &QFileDialog::filterSelected, raw, [raw, &dialog] {
        const int index = ChosenType(*raw, dialog);
        if (index < 1)
            return;
        dialog.FilterIndex = index;
        dialog.DoTypeChange();
        raw->setDefaultSuffix(dialog.DefaultExt);
    });
    return fd;
}

void TQtUi::TakeResult(const QFileDialog& fileDialog, TOpenDialog& dialog)
{
    const QStringList files = fileDialog.selectedFiles();
    // Only the first selected file is kept, written with the platform's separators.
    if (!files.isEmpty())
        dialog.FileName = QDir::toNativeSeparators(files.first());
    const int index = ChosenType(fileDialog, dialog);
    if (index >= 1)
        dialog.FilterIndex = index;
}

bool TQtUi::ExecuteFileDialog(TOpenDialog& dialog)
{
    std::unique_ptr<QFileDialog> fd = CreateFileDialog(dialog, DialogParent());
    // A cancel writes nothing here; Execute undoes changes the type-change handler made meanwhile.
    if (fd->exec() != QDialog::Accepted)
        return false;
    TakeResult(*fd, dialog);
    return true;
}

bool TQtUi::ExecuteOpenDialog(TOpenDialog& dialog)
{
    return ExecuteFileDialog(dialog);
}

bool TQtUi::ExecuteSaveDialog(TSaveDialog& dialog)
{
    return ExecuteFileDialog(dialog);
}

bool TQtUi::ExecuteFontDialog(TFontDialog& dialog)
{
    // The form works on its own copies, so the dialog object changes only on OK.
    TFontDialogForm form(dialog, DialogParent());
    if (form.exec() != QDialog::Accepted)
        return false;
    dialog.Font = form.SelectedFont();
    dialog.FontColor = form.SelectedColor();
    return true;
}

// The dialogs' Execute hands them to the UI in force, and puts back what the
// user changed when the dialog was not confirmed.
bool TOpenDialog::Execute()
{
    // Saved first, because type changes while the dialog is open write FilterIndex and DefaultExt
    // directly.
    const QString fileName = FileName;
    const int filterIndex = FilterIndex;
    const QString defaultExt = DefaultExt;
    // The cast relies on FSave being true only for a TSaveDialog, which its constructor sets.
    const bool ok = FSave ? Ui().ExecuteSaveDialog(static_cast<TSaveDialog&>(*this))
                          : Ui().ExecuteOpenDialog(*this);
    if (!ok) {
        FileName = fileName;
        FilterIndex = filterIndex;
        DefaultExt = defaultExt;
    }
    return ok;
}

bool TFontDialog::Execute()
{
    // Saved so that a cancel restores them even under an installed UI that writes them anyway.
    const QFont font = Font;
    const QColor color = FontColor;
    const bool ok = Ui().ExecuteFontDialog(*this);
    if (!ok) {
        Font = font;
        FontColor = color;
    }
    return ok;
}
