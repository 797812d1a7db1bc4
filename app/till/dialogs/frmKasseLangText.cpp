/*
 * Edits one long text in a frameless dialog, with the shared LangTextRecord carrying it in and
 * out. Text must be filled before the dialog is constructed, because the constructor reads it into
 * the field. Accept writes the edited text back and sets OK to 1; Cancel leaves Text alone and
 * sets OK to 0. Two conversion functions translate between the line feeds of the field and the CR
 * LF of the record.
 */
#include "app/till/dialogs/frmKasseLangText.h"

#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/KeyPad.h"
#include "components/wizard/WizardPane.h"
#include "platform/ui/Twips.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

QString LangTextOfField(const QString &fieldText)
{
    QString text = fieldText;
    // CR LF is folded first: if lone CRs went first, "a\r\nb" would become "a\n\nb" and gain an
    // empty line. Trimming works on the folded text, and only then is each line feed widened to CR
    // LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return TrimBlanks(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString LangTextForField(const QString &storedText)
{
    return QString(storedText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

frmKasseLangText::frmKasseLangText(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmKasseLangText"));
    setWindowTitle(QStringLiteral("Langtext ändern..."));
    wizPane = MakeTillDialogPane(this, QStringLiteral("Langtext ändern..."),
                                 QStringLiteral("Geben Sie für den Artikel einen neuen Langtext ein. Dieser wird auf "
                                                "der Rechnung unterhalb des Artikels gedruckt."));
    auto *body = new QVBoxLayout(wizPane);
    body->setContentsMargins(twips(180), twips(900 + 180), twips(180), twips(180));
    txtLangText = new QPlainTextEdit(this);
    txtLangText->setObjectName(QStringLiteral("txtLangText"));
    txtLangText->setTabChangesFocus(true);
    txtLangText->setMinimumSize(twips(6600), twips(2400));
    body->addWidget(txtLangText);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    cmdOK = new QPushButton(QStringLiteral("Über&nehmen"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *key : {cmdOK, cmdCancel}) {
        // With no default button in the dialog, Enter cannot trigger one of these keys by
        // accident.
        key->setAutoDefault(false);
        key->setMinimumSize(twips(1500), twips(600));
        keys->addWidget(key);
    }
    body->addLayout(keys);
    connect(cmdOK, &QPushButton::clicked, this, &frmKasseLangText::Accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmKasseLangText::Cancel);

    // Holds until Accept runs, so closing the dialog any other way reports nothing taken over.
    G().LangTextRecord.OK = 0;
    ColourTillDialog(wizPane, {txtLangText}, {cmdOK, cmdCancel});
    txtLangText->setPlainText(LangTextForField(G().LangTextRecord.Text));
    SelectAllText(txtLangText);
}

void frmKasseLangText::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreTillDialog(this);
    txtLangText->setFocus(Qt::OtherFocusReason);
}

void frmKasseLangText::keyPressEvent(QKeyEvent *event)
{
    // Handled here because QDialog's own Escape would reject without resetting OK.
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter belongs to the text
    QDialog::keyPressEvent(event);
}

void frmKasseLangText::Accept()
{
    G().LangTextRecord.Text = LangTextOfField(txtLangText->toPlainText());
    G().LangTextRecord.OK = 1;
    accept();
}

void frmKasseLangText::Cancel()
{
    G().LangTextRecord.OK = 0;
    reject();
}
