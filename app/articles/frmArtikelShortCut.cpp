#include "app/articles/frmArtikelShortCut.h"
#include "app/articles/ShortCutStore.h"

#include "app/articles/ArtikelSideDialog.h"
#include "app/articles/frmArtikelSuche.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "components/bars/VTRNTitleBar.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {
const char *const TagProperty = "Tag";

void notFound(QWidget *owner)
{
    ShowNotice(owner, QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. "
                                     "Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht."));
}

QPushButton *toggle(QWidget *parent, const QString &name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setAutoDefault(false);
    b->setMinimumHeight(twips(600));
    return b;
}

// The button of a row's index, or error 340 for an index out of range.
QPushButton *indexed(const QList<QPushButton *> &buttons, int index, const QString &source)
{
    if (index < 0 || index >= buttons.size())
        throw vtr::AppError(340, source, QStringLiteral("Steuerelementfeld-Element '%1' existiert nicht").arg(index));
    return buttons.at(index);
}
} // namespace

QString frmArtikelShortCut::tag(const QPushButton *key)
{
    return key->property(TagProperty).toString();
}

frmArtikelShortCut::frmArtikelShortCut(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *layout = artikelside::beginDialog(
        this, "frmArtikelShortCut", QStringLiteral("Schnellwahltasten"), wizPane,
        QStringLiteral("Schnellwahltasten bearbeiten..."),
        QStringLiteral("Klicken Sie auf eine Artikelebene, legen Sie den Text fest. Anschließend klicken Sie auf eine "
                       "Artikelwahltaste, geben eine Text und die dazugehörige Artikelnummer ein und speichern Sie "
                       "die Ebene..."));
    auto *pagesRow = new QHBoxLayout;
    pagesRow->setContentsMargins(twips(240), twips(120), twips(240), 0);
    for (int i = 0; i < 5; ++i) {
        cmdGruppe << toggle(this, QStringLiteral("cmdGruppe_%1").arg(i));
        pagesRow->addWidget(cmdGruppe.last());
        connect(cmdGruppe.last(), &QPushButton::clicked, this, [this, i] { cmdGruppe_Click(i); });
    }
    layout->addLayout(pagesRow);
    Title_Artikel = new VTRNTitleBar(this);
    Title_Artikel->setObjectName(QStringLiteral("Title_Artikel"));
    Title_Artikel->setCaption(QStringLiteral("Artikelschnellwahltasten..."));
    Title_Artikel->setPicture(style()->standardPixmap(QStyle::SP_DesktopIcon));
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(twips(240), twips(120), twips(240), 0);
    titleRow->addWidget(Title_Artikel);
    layout->addLayout(titleRow);
    auto *keyGrid = new QGridLayout;
    keyGrid->setContentsMargins(twips(240), 0, twips(240), 0);
    for (int k = 0; k < 20; ++k) {
        cmdArtikel << toggle(this, QStringLiteral("cmdArtikel_%1").arg(k));
        // As the till shows them: four columns of five keys, filled column by column.
        keyGrid->addWidget(cmdArtikel.last(), k % 5, k / 5);
        connect(cmdArtikel.last(), &QPushButton::clicked, this, [this, k] { cmdArtikel_Click(k); });
    }
    layout->addLayout(keyGrid);

    lblEbeneName = new QLabel(QStringLiteral("Text der Ebene"), this);
    lblEbeneName->setObjectName(QStringLiteral("lblEbeneName"));
    lblArtikelName = new QLabel(QStringLiteral("Text der Wahltaste"), this);
    lblArtikelName->setObjectName(QStringLiteral("lblArtikelName"));
    lblArtikelNummer = new QLabel(QStringLiteral("Artikelnummer"), this);
    lblArtikelNummer->setObjectName(QStringLiteral("lblArtikelNummer"));
    txtEbeneName = new QLineEdit(this);
    txtEbeneName->setObjectName(QStringLiteral("txtEbeneName"));
    txtArtikelName = new QLineEdit(this);
    txtArtikelName->setObjectName(QStringLiteral("txtArtikelName"));
    txtArtikelNummer = new QLineEdit(this);
    txtArtikelNummer->setObjectName(QStringLiteral("txtArtikelNummer"));
    for (QLineEdit *field : {txtEbeneName, txtArtikelName, txtArtikelNummer}) {
        field->setMaxLength(30);
        field->installEventFilter(this);
    }
    cmdSearch = artikelside::makeButton(this, "cmdSearch", QStringLiteral("S&uchen"));
    cmdSave = artikelside::makeButton(this, "cmdSave", QStringLiteral("Ebene &speichern"));
    cmdCancel = artikelside::makeButton(this, "cmdCancel", QStringLiteral("&Beenden"));
    auto *fields = new QGridLayout;
    fields->setContentsMargins(twips(240), twips(120), twips(240), 0);
    fields->addWidget(lblEbeneName, 0, 0);
    fields->addWidget(txtEbeneName, 0, 1);
    fields->addWidget(lblArtikelName, 1, 0);
    fields->addWidget(txtArtikelName, 1, 1);
    fields->addWidget(lblArtikelNummer, 2, 0);
    fields->addWidget(txtArtikelNummer, 2, 1);
    fields->addWidget(cmdSearch, 2, 2);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
    artikelside::addFooter(layout, {}, {cmdSave, cmdCancel});
    resize(twips(10200), twips(8400));

    connect(txtEbeneName, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmdGruppe[page_]->setText(text.trimmed()); });
    connect(txtArtikelName, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmdArtikel[key_]->setText(text.trimmed()); });
    connect(txtArtikelNummer, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmdArtikel[key_]->setProperty(TagProperty, text.trimmed()); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

void frmArtikelShortCut::Form_Load()
{
    try {
        pages_ = OpenShortCutGruppen(*G().Datenbank);
        for (; !pages_.eof(); pages_.moveNext()) {
            QPushButton *b = indexed(cmdGruppe, pages_.value(QStringLiteral("GroupNumber")).toInt(), objectName());
            if (!pages_.isNull(QStringLiteral("GroupName")))
                b->setText(pages_.text(QStringLiteral("GroupName")));
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    cmdGruppe_Click(0);
}

void frmArtikelShortCut::cmdGruppe_Click(int index)
{
    try {
        for (QPushButton *b : cmdGruppe)
            b->setChecked(false);
        cmdGruppe[index]->setChecked(true);
        page_ = index;
        txtEbeneName->setText(cmdGruppe[index]->text());
        if (!FindeShortCutGruppe(pages_, index)) {
            notFound(this);
            return;
        }
        keys_ = OpenShortCuts(*G().Datenbank, index);
        for (; !keys_.eof(); keys_.moveNext()) {
            QPushButton *b = indexed(cmdArtikel, keys_.value(QStringLiteral("Number")).toInt(), objectName());
            if (!keys_.isNull(QStringLiteral("Name")))
                b->setText(keys_.text(QStringLiteral("Name")));
            if (!keys_.isNull(QStringLiteral("ArtikelNummer")))
                b->setProperty(TagProperty, keys_.text(QStringLiteral("ArtikelNummer")));
        }
        cmdArtikel_Click(0);
        txtEbeneName->setFocus();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelShortCut::cmdArtikel_Click(int index)
{
    try {
        for (QPushButton *b : cmdArtikel)
            b->setChecked(false);
        cmdArtikel[index]->setChecked(true);
        key_ = index;
        // The fields' change handling stores the shown texts again, trimmed.
        const QString caption = cmdArtikel[index]->text();
        const QString nummer = tag(cmdArtikel[index]);
        txtArtikelName->setText(caption);
        txtArtikelNummer->setText(nummer);
        if (!keys_.isOpen()
            || !FindeShortCut(keys_, page_, index)) {
            notFound(this);
            return;
        }
        txtArtikelName->setFocus();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelShortCut::cmdSearch_Click()
{
    try {
        ArtikelRecordType &a = G().ArtikelRecord;
        a = ArtikelRecordType();
        a.Name = txtArtikelName->text();
        a.OK = 0;
        ShowArtikelSuche(this);
        if (a.OK == 0)
            return;
        cmdArtikel[key_]->setText(a.Name);
        cmdArtikel[key_]->setProperty(TagProperty, a.Nummer);
        txtArtikelName->setText(a.Name);
        txtArtikelNummer->setText(a.Nummer);
        txtArtikelName->setFocus();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelShortCut::cmdSave_Click()
{
    try {
        // The page's name and its keys are stored together or not at all.
        vtr::db::Transaction transaction(*G().Datenbank);
        try {
            if (!FindeShortCutGruppe(pages_, page_)) {
                notFound(this);
                return;
            }
            pages_.edit();
            pages_.setValue(QStringLiteral("GroupName"), cmdGruppe[page_]->text());
            pages_.update();
            for (int k = 0; k < 20; ++k) {
                if (!keys_.isOpen() || !FindeShortCut(keys_, page_, k))
                    continue; // no row for this key: none is added
                keys_.edit();
                keys_.setValue(QStringLiteral("GroupNumber"), page_);
                keys_.setValue(QStringLiteral("Number"), k);
                keys_.setValue(QStringLiteral("Name"), cmdArtikel[k]->text());
                keys_.setValue(QStringLiteral("ArtikelNummer"), tag(cmdArtikel[k]));
                keys_.update();
            }
            transaction.commit();
        } catch (...) {
            for (vtr::db::Recordset *rs : {&pages_, &keys_})
                if (rs->isOpen() && rs->editMode() != vtr::db::EditMode::None)
                    rs->cancelUpdate();
            transaction.rollback();
            // The sets read the stored rows again; the buttons keep the edits.
            pages_.requery();
            throw;
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
        return;
    }
    cmdGruppe_Click(page_);
}

bool frmArtikelShortCut::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto *field = qobject_cast<QLineEdit *>(watched))
            SelectAllText(field);
    return QDialog::eventFilter(watched, event);
}

void ShowArtikelShortCut(QWidget *owner)
{
    frmArtikelShortCut dialog(owner);
    vtr::ui::runModal(dialog);
}
