/*
 * Loads quick-key pages from the database onto buttons, lets the user edit one page and one key at
 * a time, and stores the page again. A page click reads that page's rows onto the key buttons and
 * goes on to the first key; a key click copies one button into the text fields. Typing flows back
 * the other way: the fields' textChanged handlers write into the button at page_ or key_, so
 * saving reads the buttons and not the fields. pages_ is read once at loading, keys_ on each
 * successful page change, and both decide which slots have a row to edit.
 */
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
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QEvent>

#include <algorithm>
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

// Shown in three cases: a page with no row in pages_, a key with no row in keys_, and a save for
// which SaveShortCutPage returns false.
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
    // Buttons in a QDialog are autoDefault unless told otherwise, and Enter in a text field can
    // then press one. A page button pressed that way would reread the keys over unsaved edits.
    b->setAutoDefault(false);
    b->setMinimumHeight(twips(600));
    return b;
}

// The button of a row's index, or error 340 for an index out of range.
QPushButton *indexed(const QList<QPushButton *> &buttons, int index, const QString &source)
{
    // The index comes from a database row, so it is checked before QList::at, which does not
    // accept an index out of range. With twenty keys a row numbered 20 ends as an error message,
    // while 19 is the last one accepted.
    if (index < 0 || index >= buttons.size())
        throw vtr::AppError(340, source, QStringLiteral("Steuerelementfeld-Element '%1' existiert nicht").arg(index));
    return buttons.at(index);
}
} // namespace

// A key whose property was never set gives an invalid QVariant, which reads as an empty string.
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
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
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
    // For example, key 7 lands in row 7 % 5 = 2 and column 7 / 5 = 1. The position in cmdArtikel
    // is also the number that rows are matched by, so a new layout must change only the grid
    // position.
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
        // The limit also cuts texts set from code, such as a long article name taken over from the
        // search.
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

    // These handlers find their button through page_ and key_ at the moment the text changes. Code
    // that fills a field for another page or key must therefore switch the index first, or the new
    // text lands on the button just left.
    connect(txtEbeneName, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmdGruppe[page_]->setText(text.trimmed()); });
    connect(txtArtikelName, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmdArtikel[key_]->setText(text.trimmed()); });
    connect(txtArtikelNummer, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmdArtikel[key_]->setProperty(TagProperty, text.trimmed()); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because loading already fills the fields and relies on the handlers connected
    // above.
    Form_Load();
}

void frmArtikelShortCut::Form_Load()
{
    try {
        pages_ = ReadShortCutGruppen(*G().Datenbank);
        for (const ShortCutGroupRow &page : pages_) {
            QPushButton *b = indexed(cmdGruppe, page.gruppe, objectName());
            if (page.name)
                b->setText(*page.name);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    // Runs after a failed load as well. If reading the pages failed, pages_ is empty and this
    // click ends in the not-found notice.
    cmdGruppe_Click(0);
}

void frmArtikelShortCut::cmdGruppe_Click(int index)
{
    try {
        // A checkable button toggles itself when clicked, so a second click on the current page
        // would switch it off. Clearing all and checking one keeps exactly the current page
        // pressed without a button group.
        for (QPushButton *b : cmdGruppe)
            b->setChecked(false);
        cmdGruppe[index]->setChecked(true);
        // Must precede the setText below, whose change handler writes to cmdGruppe[page_]. With
        // the old index, going from page 1 to page 3 would rename page 1 with page 3's text.
        page_ = index;
        txtEbeneName->setText(cmdGruppe[index]->text());
        // A page without a row stops here, and keys_ may still hold another page's rows. hasKeyRow
        // compares the group with page_, so those rows do not count for this page.
        if (std::none_of(pages_.begin(), pages_.end(),
                         [index](const ShortCutGroupRow &page) { return page.gruppe == index; })) {
            notFound(this);
            return;
        }
        keys_ = ReadShortCuts(*G().Datenbank, index);
        for (const ShortCutRow &key : keys_) {
            QPushButton *b = indexed(cmdArtikel, key.nummer, objectName());
            if (key.name)
                b->setText(*key.name);
            if (key.artikelNummer)
                b->setProperty(TagProperty, *key.artikelNummer);
        }
        // Needs the new keys_, since the key click looks up its row there. It also moves the focus
        // to the key's text, which is why the page's own field takes the focus afterwards.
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
        // Set before the fields are filled, for the same reason as page_ in cmdGruppe_Click: the
        // handlers write to cmdArtikel[key_].
        key_ = index;
        // The fields' change handling stores the shown texts again, trimmed.
        const QString caption = cmdArtikel[index]->text();
        const QString nummer = tag(cmdArtikel[index]);
        txtArtikelName->setText(caption);
        txtArtikelNummer->setText(nummer);
        if (!hasKeyRow(index)) {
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
        // The search starts with the key's caption as its term. OK is cleared beforehand, so
        // closing the search by its window button, which does not pass through its
        // cmdCancel_Click, also counts as nothing taken.
        a = ArtikelRecordType();
        a.Name = txtArtikelName->text();
        a.OK = 0;
        ShowArtikelSuche(this);
        // The search copies an article into the record as soon as its row becomes current, so a
        // filled record proves nothing. Only OK tells a choice from a cancelled search.
        if (a.OK == 0)
            return;
        // The button gets the values first; where a field's text then changes, its handler writes
        // them again, trimmed and cut to the field's 30 characters.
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
        // The page's name and its keys are stored together or not at all;
        // a key without a row gets none. On a failure the buttons keep the
        // edits.
        std::vector<ShortCutKeyText> keys;
        for (int k = 0; k < 20; ++k)
            if (hasKeyRow(k))
                keys.push_back({k, cmdArtikel[k]->text(), tag(cmdArtikel[k])});
        if (!SaveShortCutPage(*G().Datenbank, page_, cmdGruppe[page_]->text(), keys)) {
            notFound(this);
            return;
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
        return;
    }
    // Reached only after a successful save. It rereads the page's rows and returns to key 0; after
    // a failure this would replace the edits on the buttons with the stored texts.
    cmdGruppe_Click(page_);
}

bool frmArtikelShortCut::hasKeyRow(int nummer) const
{
    // The group is compared too because keys_ can lag behind page_ when a page change ended early.
    return std::any_of(keys_.begin(), keys_.end(),
                       [&](const ShortCutRow &key) { return key.gruppe == page_ && key.nummer == nummer; });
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
