/*
 * Lets the user pick, edit, create and save closing-text templates kept as .rvl files in the
 * folder G().DBPfad. Selecting a list row loads that file into the preview, and the preview, not
 * the file, is what cmdOK hands over. The result travels through the global
 * RechnungsVorlageRecord: Form_Load resets it, the closing buttons fill it, and
 * RunRechnungsVorlage returns it after the modal run. RegisterSchlussTextDialog passes that
 * function on as the dialog to call.
 */
#include "app/documents/frmRechnungsVorlage.h"

#include "app/core/ErrorBox.h"
#include "app/documents/RechnungsVorlagen.h"
#include "app/kit/Abfragen.h"
#include "app/layouts/FormularDruck.h"
#include "app/kit/KeyPad.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;

// Used as the error source both for the AppErrors raised here and for exceptions that bring none
// of their own.
const QString Source = QStringLiteral("frmRechnungsVorlage");

} // namespace

// The signals are connected before Form_Load runs, because Form_Load selects the first row and the
// preview is loaded through that signal.
frmRechnungsVorlage::frmRechnungsVorlage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRechnungsVorlage"));
    setWindowTitle(QStringLiteral("Rechnungsvorlage"));
    wizPane = MakeTillDialogPane(
        this, QStringLiteral("Rechnungsvorlage wählen..."),
        QStringLiteral("Bitte wählen Sie die gewünschte Rechnungsvorlage aus. Diese wird Ihnen in der Vorschau "
                       "angezeigt und kann gegebenenfalls noch bearbeitet werden. Klicken Sie anschließend auf "
                       "übernehmen."));
    wizPane->setMinimumSize(twips(10200), twips(6300));

    lblBezeichnung[0] = new QLabel(QStringLiteral("verfügbare Rechnungsvorlagen:"), wizPane);
    lblBezeichnung[0]->setGeometry(twipsRect(240, 1110, 3000, 285));
    mainFile = new QListWidget(wizPane);
    mainFile->setObjectName(QStringLiteral("mainFile"));
    mainFile->setGeometry(twipsRect(240, 1410, 3000, 4100));
    lblBezeichnung[1] = new QLabel(QStringLiteral("Vorschau"), wizPane);
    lblBezeichnung[1]->setGeometry(twipsRect(3420, 1110, 3000, 285));
    txtVorschau = new QPlainTextEdit(wizPane);
    txtVorschau->setObjectName(QStringLiteral("txtVorschau"));
    txtVorschau->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtVorschau->setGeometry(twipsRect(3420, 1410, 6540, 4100));
    for (QLabel *l : lblBezeichnung)
        l->setObjectName(QStringLiteral("lblBezeichnung"));

    cmdNew = new QPushButton(QStringLiteral("&Neue Vorlage"), wizPane);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    cmdNew->setGeometry(twipsRect(240, 5700, 1500, 405));
    cmdSave = new QPushButton(QStringLiteral("&Speichern"), wizPane);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setGeometry(twipsRect(1840, 5700, 1400, 405));
    cmdDefault = new QPushButton(QStringLiteral("&Standardvorlage verwenden"), wizPane);
    cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    cmdDefault->setGeometry(twipsRect(3420, 5700, 2900, 405));
    cmdOK = new QPushButton(QStringLiteral("Über&nehmen"), wizPane);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(6420, 5700, 1700, 405));
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), wizPane);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(8220, 5700, 1740, 405));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press one
    // of them unintentionally.
    for (QPushButton *b : {cmdNew, cmdSave, cmdDefault, cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Fires on keyboard moves and on setCurrentRow too, not just on mouse clicks. Row -1 means no
    // current row, for which SelectedPath would throw.
    connect(mainFile, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            mainFile_Click();
    });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { cmdDefault_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    Form_Load();
}

// The record is global and may still hold the choice of an earlier run. Resetting it first makes
// closing the window by its title bar count as cancelled.
void frmRechnungsVorlage::Form_Load()
{
    RechnungsVorlageRecordType &r = G().RechnungsVorlageRecord;
    r.Auswahl = 0;
    r.Text.clear();
    ColourTillDialog(wizPane, {mainFile, txtVorschau}, {cmdNew, cmdSave, cmdDefault, cmdOK, cmdCancel});
    ListVorlagen(true);
}

// Clears the list before reading the folder, so a failed read leaves it empty, with cmdOK and the
// preview disabled. cmdDefault stays usable, as it needs no template.
void frmRechnungsVorlage::ListVorlagen(bool select)
{
    try {
        // Keeps the refill from loading previews. The blocker ends with the try block, so
        // setCurrentRow below does send its signal and loads the first template.
        const QSignalBlocker block(mainFile);
        mainFile->clear();
        mainFile->addItems(ListRechnungsVorlagen(G().DBPfad));
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
    const bool any = mainFile->count() > 0;
    cmdOK->setEnabled(any);
    txtVorschau->setEnabled(any);
    if (any && select)
        mainFile->setCurrentRow(0);
}

// Joins folder and entry directly, so DBPfad must end with a separator and the entry must include
// its extension. With no current row it throws, which is why callers use it inside a try block.
QString frmRechnungsVorlage::SelectedPath() const
{
    const QListWidgetItem *item = mainFile->currentItem();
    if (!item)
        throw vtr::AppError(52, Source, QStringLiteral("Dateiname oder -nummer falsch"));
    return G().DBPfad + item->text();
}

// Each successful load replaces the whole preview, including edits not yet saved. Line ends become
// a single \n here, and cmdSave and cmdOK turn them back: "A\r\nB" is shown as "A\nB" and leaves
// again as "A\r\nB".
void frmRechnungsVorlage::mainFile_Click()
{
    try {
        txtVorschau->setPlainText(ReadRechnungsVorlage(SelectedPath()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } catch (const vtr::AppError &e) {
        if (e.number() == vtr::err::FileNotFoundVb) {
            ShowNotice(this, QStringLiteral("Diese Datei konnte nicht gefunden werden. Wahrscheinlich wurde diese "
                                            "durch ein anderen Benutzer gelöscht.\r\n\r\nDas System aktualisiert "
                                            "jetzt Ihre Ansicht."));
            // Passing true would select and load the first template from inside this handler,
            // which would run again if that file had vanished too.
            ListVorlagen(false);
        } else {
            ShowErrorMessage(this, e);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
}

// A blank name ends the action silently, while an invalid one is raised as an error and shown by
// the handler below. The name is checked before it becomes part of a file path.
void frmRechnungsVorlage::cmdNew_Click()
{
    using namespace vtr::ui;
    try {
        const QString name = inputBox(QStringLiteral("Geben Sie einen eindeutigen Namen für die Vorlage ein."),
                                      QStringLiteral("Vorlage erstellen..."), QString(), this);
        if (name.trimmed().isEmpty())
            return;
        if (!GueltigerVorlageName(name))
            throw vtr::AppError(52, Source, QStringLiteral("Dateiname oder -nummer falsch"));
        const QString &folder = G().DBPfad;
        // Must come before the write, which targets the same path an existing template of that
        // name would have.
        if (RechnungsVorlageExists(folder, name)) {
            msgBox(QStringLiteral("Es konnte keine Datei mit dem Namen ") + name +
                       QStringLiteral("'.rvl' erstellt werden, da diese bereits vorhanden ist. Benennen Sie diese "
                                      "um und wiederholen Sie den Vorgang."),
                   Buttons::OK, Icon::Critical, QStringLiteral("Aktion nicht möglich..."), 1, this);
            return;
        }
        // The name "Danke" becomes the file Danke.rvl, filled with the starter text. The refresh
        // then selects the first entry of the list, which need not be the new one.
        WriteRechnungsVorlage(folder + name + QStringLiteral(".rvl"), NeueVorlageText());
        ListVorlagen(true);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
}

// Writes the preview over the selected template and leaves the dialog open. With nothing selected,
// the error from SelectedPath is shown and no file is written.
void frmRechnungsVorlage::cmdSave_Click()
{
    try {
        WriteRechnungsVorlage(SelectedPath(), txtVorschau->toPlainText().replace(QLatin1Char('\n'),
                                                                                  QStringLiteral("\r\n")));
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
}

// Takes the text as it stands in the preview, so edits reach the invoice without changing the
// template file. toPlainText separates lines with a lone \n, so the replacement does not double a
// \r.
void frmRechnungsVorlage::cmdOK_Click()
{
    RechnungsVorlageRecordType &r = G().RechnungsVorlageRecord;
    r.Auswahl = 2;
    r.Text = TrimBlanks(txtVorschau->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    accept();
}

// Clears Text so that nothing from an earlier choice is left beside Auswahl 1.
void frmRechnungsVorlage::cmdDefault_Click()
{
    RechnungsVorlageRecordType &r = G().RechnungsVorlageRecord;
    r.Auswahl = 1;
    r.Text.clear();
    accept();
}

// Leaves the same state as Form_Load, so the button and the window's own close control mean the
// same to the caller.
void frmRechnungsVorlage::cmdCancel_Click()
{
    RechnungsVorlageRecordType &r = G().RechnungsVorlageRecord;
    r.Auswahl = 0;
    r.Text.clear();
    reject();
}

// The accept or reject result is ignored because the record already tells the outcomes apart. The
// dialog's constructor resets the record, so the returned copy belongs to this run.
RechnungsVorlageRecordType RunRechnungsVorlage(QWidget *owner)
{
    frmRechnungsVorlage dlg(owner);
    CentreTillDialog(&dlg);
    vtr::ui::runModal(dlg);
    return G().RechnungsVorlageRecord;
}

// Passes the function itself, not a result, so no dialog is built until it is called.
void RegisterSchlussTextDialog() { setSchlussTextDialog(RunRechnungsVorlage); }
