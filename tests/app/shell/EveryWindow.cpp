/*
 * Opens the listed windows one after another for tests that walk over them, and steps a shown
 * window through its pages. The constructor grants user rights and fills a list of names and
 * factories; a listed window is built only when openEach calls its factory, and it is shown,
 * handed to the visitor and destroyed before the next one. What some window constructors take as
 * arguments is held in Parts, which lives as long as the EveryWindow object. A visitor calls
 * onEveryPage on the window it was given when it also needs the pages that are not in front.
 */
#include "EveryWindow.h"

#include "tests/app/QuietTill.h"

#include "app/till/window/Settlement.h"
#include "app/articles/ArtikelDelete.h"
#include "app/articles/ArtikelLieferantPflege.h"
#include "app/articles/ArtikelPrint.h"
#include "app/articles/ArtikelPrintContainer.h"
#include "app/articles/ArtikelTreeNodes.h"
#include "app/articles/frmArtikel.h"
#include "app/articles/frmArtikelAktionsPreis.h"
#include "app/articles/frmArtikelBestellVorschlag.h"
#include "app/articles/frmArtikelDetail.h"
#include "app/articles/frmArtikelInventur.h"
#include "app/articles/frmArtikelLieferant.h"
#include "app/articles/frmArtikelPreisUpdate.h"
#include "app/articles/frmArtikelSerienNummer.h"
#include "app/articles/frmArtikelShortCut.h"
#include "app/articles/frmArtikelSuche.h"
#include "app/articles/frmArtikelVMPMeldung.h"
#include "app/articles/frmArtikelVerbund.h"
#include "app/articles/frmArtikelWarenEingang.h"
#include "app/closing/frmKasseBestand.h"
#include "app/closing/frmKasseEinlage.h"
#include "app/closing/frmKasseWechselGeld.h"
#include "app/closing/frmKassenAbschluesse.h"
#include "app/contacts/frmKunden.h"
#include "app/contacts/frmKundenDetail.h"
#include "app/contacts/frmKundenKFZInfo.h"
#include "app/contacts/frmLieferantDetail.h"
#include "app/contacts/frmLieferantPreisUpdate.h"
#include "app/contacts/frmPersonal.h"
#include "app/contacts/frmPersonalDetail.h"
#include "app/articles/frmWarenAnkauf.h"
#include "app/core/Startup.h"
#include "app/documents/frmKasseBonHistorie.h"
#include "app/documents/frmKasseLieferung.h"
#include "app/documents/frmKassePrintDlg.h"
#include "app/documents/frmKasseReklamation.h"
#include "app/documents/frmRechnungFromLieferschein.h"
#include "app/documents/frmRechnungsVorlage.h"
#include "app/layouts/frmFormularEdit.h"
#include "app/kit/BackOfficeWindow.h"
#include "app/kit/frmAbout.h"
#include "app/shell/frmBerichte.h"
#include "app/kit/frmBerichteDLG.h"
#include "app/shell/frmInfo.h"
#include "app/shell/frmLogin.h"
#include "app/shell/frmMain.h"
#include "app/shell/frmNewFiliale.h"
#include "app/shell/frmSetup.h"
#include "app/till/window/KasseEntryTill.h"
#include "app/till/window/KasseKeys.h"
#include "app/till/devices/KassenLade.h"
#include "app/till/window/KundenKonto.h"
#include "app/till/window/ParkedOrder.h"
#include "app/till/window/PositionEdit.h"
#include "app/till/window/QuickKeys.h"
#include "app/till/window/KasseSettlement.h"
#include "app/till/window/StornoPosition.h"
#include "app/till/dialogs/frmDesktopLogin.h"
#include "app/till/window/frmKasse.h"
#include "app/till/dialogs/frmKasseArtikelInfo.h"
#include "app/till/dialogs/frmKasseArtikelLieferanten.h"
#include "app/till/dialogs/frmKasseArtikelSuche.h"
#include "app/till/window/frmKasseBenutzerWechsel.h"
#include "app/till/dialogs/frmKasseFreierArtikel.h"
#include "app/till/dialogs/frmKasseFreierPreis.h"
#include "app/till/dialogs/frmKasseGutschein.h"
#include "app/till/dialogs/frmKasseGutschrift.h"
#include "app/till/dialogs/frmKasseKundenSuche.h"
#include "app/till/dialogs/frmKasseLangText.h"
#include "app/till/window/frmKassePfand.h"
#include "app/till/dialogs/frmKassePreisAngabe.h"
#include "app/till/dialogs/frmKasseRabatt.h"
#include "app/till/dialogs/frmKasseSNAngabe.h"
#include "app/till/dialogs/frmKasseTotal.h"
#include "app/till/dialogs/frmKasseVolumenAngabe.h"
#include "app/transfer/BnnImport.h"
#include "app/transfer/BuschDataImport.h"
#include "app/transfer/ExportWizard.h"
#include "app/transfer/ImportWizard.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "components/wizard/WizardCtl.h"

#include "app/core/GlobalData.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "components/wizard/WizardCtl.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace shoptest {

// Holds the objects that some windows take by reference, so it has to outlive each window a
// factory builds. Members are destroyed in reverse order: the article window goes first, then the
// property list, the printer and the till.
struct EveryWindow::Parts {
    QuietTill till;
    // The printer and the property list go to the goods purchase window alone; the till goes to
    // the document dialogs.
    vtr::print::PrintSurface printer;
    vtr::proplist::PropertyList property;
    // The order proposal and the stock-taking open from the article window.
    std::unique_ptr<frmArtikel> artikel;
};

// Fills the list first and creates the shared article window last; no factory runs before the
// constructor is done.
EveryWindow::EveryWindow() : m_parts(std::make_unique<Parts>())
{
    // The rights go into the global user record before any window exists, so a window that reads
    // them while it is being built finds them set. The destructor does not take them back.
    G().BenutzerRecord.R_Artikel = G().BenutzerRecord.R_Kunden = G().BenutzerRecord.R_Personal =
        G().BenutzerRecord.R_Berichte = G().BenutzerRecord.R_Setup = G().BenutzerRecord.R_Rabatt =
            G().BenutzerRecord.R_KassenAbschluss = G().BenutzerRecord.R_RechnungEdit = true;
    // The factories capture p by reference, which binds them to the Parts object itself and not to
    // this local name. They therefore stay usable after the constructor returns, for as long as
    // m_parts holds that object.
    Parts &p = *m_parts;
    // Each factory lambda returns a pointer to its own window class; the wrapper turns them all
    // into the one Make type and hands ownership to the caller as a unique_ptr. Wrapping builds
    // nothing, the inner lambda runs on each call, so a second openEach gets new windows.
    const auto make = [](auto factory) -> Make { return [factory] { return std::unique_ptr<QWidget>(factory()); }; };
    // The order of the rows is the order of opening, and the name is what traces, failure messages
    // and visitors get. A window without a row is not walked. The rows that use *p.artikel may
    // stand here while that pointer is still null, because they read it only when called.
    windows = {
        {"frmMain", make([] { return new frmMain; })},
        {"frmLogin", make([] { return new frmLogin; })},
        {"frmAbout", make([] { return new frmAbout; })},
        {"frmInfo", make([] { return new frmInfo; })},
        {"frmSetup", make([] { return new frmSetup; })},
        {"frmNewFiliale", make([] { return new frmNewFiliale; })},
        {"frmBerichte", make([] { return new frmBerichte; })},
        {"frmBerichteDLG", make([] { return new frmBerichteDLG; })},
        {"frmArtikel", make([] { return new frmArtikel; })},
        {"frmArtikelDetail", make([] { return new frmArtikelDetail; })},
        {"frmArtikelAktionsPreis", make([] { return new frmArtikelAktionsPreis; })},
        {"frmArtikelLieferant", make([] { return new frmArtikelLieferant; })},
        {"frmArtikelPreisUpdate", make([] { return new frmArtikelPreisUpdate; })},
        {"frmArtikelSerienNummer", make([] { return new frmArtikelSerienNummer; })},
        {"frmArtikelSerienNummerInput", make([] { return new frmArtikelSerienNummerInput; })},
        {"frmArtikelShortCut", make([] { return new frmArtikelShortCut; })},
        {"frmArtikelSuche", make([] { return new frmArtikelSuche; })},
        {"frmArtikelVMPMeldung", make([] { return new frmArtikelVMPMeldung; })},
        {"frmArtikelVerbund", make([] { return new frmArtikelVerbund; })},
        {"frmArtikelWarenEingang", make([] { return new frmArtikelWarenEingang; })},
        {"frmArtikelBestellVorschlag", make([&p] { return new frmArtikelBestellVorschlag(*p.artikel); })},
        {"frmArtikelInventur", make([&p] { return new frmArtikelInventur(*p.artikel); })},
        {"frmArtikelImportCSV", make([] { return new frmArtikelImportCSV; })},
        {"frmArtikelImportOwnCSV", make([] { return new frmArtikelImportOwnCSV; })},
        {"frmArtikelImportBNN", make([] { return new frmArtikelImportBNN; })},
        {"frmArtikelImportBuschData", make([] { return new frmArtikelImportBuschData; })},
        {"frmArtikelExport", make([] { return new frmArtikelExport; })},
        {"frmKunden", make([] { return new frmKunden; })},
        {"frmKundenDetail", make([] { return new frmKundenDetail; })},
        {"frmKundenKFZInfo", make([] { return new frmKundenKFZInfo; })},
        {"frmKundenImportCSV", make([] { return new frmKundenImportCSV; })},
        {"frmKundenExport", make([] { return new frmKundenExport; })},
        {"frmLieferantDetail", make([] { return new frmLieferantDetail; })},
        {"frmLieferantPreisUpdate", make([] { return new frmLieferantPreisUpdate; })},
        {"frmLieferantenImportCSV", make([] { return new frmLieferantenImportCSV; })},
        {"frmWarenAnkauf", make([&p] { return new frmWarenAnkauf(p.printer, p.property); })},
        {"frmPersonal", make([] { return new frmPersonal; })},
        {"frmPersonalDetail", make([] { return new frmPersonalDetail; })},
        {"frmPersonalExport", make([] { return new frmPersonalExport; })},
        {"frmKassenAbschluesse", make([] { return new frmKassenAbschluesse; })},
        {"frmKasseBestand", make([] { return new frmKasseBestand; })},
        {"frmKasseEinlage", make([] { return new frmKasseEinlage; })},
        {"frmKasseWechselGeld", make([] { return new frmKasseWechselGeld; })},
        {"frmFormularEdit", make([] { return new frmFormularEdit; })},
        {"frmRechnungsVorlage", make([] { return new frmRechnungsVorlage; })},
        {"frmKassePrintDlg", make([] { return new frmKassePrintDlg; })},
        {"frmKasseBonHistorie", make([&p] { return new frmKasseBonHistorie(p.till); })},
        {"frmKasseLieferung", make([&p] { return new frmKasseLieferung(p.till); })},
        {"frmKasseAngebote", make([&p] { return new frmKasseAngebote(p.till); })},
        {"frmKasseReklamation", make([&p] { return new frmKasseReklamation(p.till); })},
        {"frmRechnungFromLieferschein", make([&p] { return new frmRechnungFromLieferschein(p.till); })},
        {"frmKasseArtikelInfo", make([] { return new frmKasseArtikelInfo; })},
        {"frmKasseArtikelSuche", make([] { return new frmKasseArtikelSuche; })},
        {"frmKasseArtikelLieferanten", make([] { return new frmKasseArtikelLieferanten(nullptr, QStringLiteral("4711")); })},
        {"frmKasseKundenSuche", make([] { return new frmKasseKundenSuche; })},
        {"frmKasseFreierArtikel", make([] { return new frmKasseFreierArtikel; })},
        {"frmKasseFreierPreis", make([] { return new frmKasseFreierPreis; })},
        {"frmKasseGutschein", make([] { return new frmKasseGutschein; })},
        {"frmKasseGutschrift", make([] { return new frmKasseGutschrift; })},
        {"frmKasseLangText", make([] { return new frmKasseLangText; })},
        {"frmKassePfand", make([] { return new frmKassePfand; })},
        {"frmKassePreisAngabe", make([] { return new frmKassePreisAngabe; })},
        {"frmKasseRabatt", make([] { return new frmKasseRabatt; })},
        {"frmKasseSNAngabe", make([] { return new frmKasseSNAngabe; })},
        {"frmKasseTotal", make([] { return new frmKasseTotal; })},
        {"frmKasseVolumenAngabe", make([] { return new frmKasseVolumenAngabe; })},
        {"frmDesktopLogin", make([] { return new frmDesktopLogin; })},
    };
    // Must be set before openEach runs, as the factories of the order proposal and the
    // stock-taking dereference it. It is separate from the window the "frmArtikel" row builds, and
    // it is not shown here.
    p.artikel = std::make_unique<frmArtikel>();
}

// Defaulted in this file because Parts is complete only here, and unique_ptr needs the complete
// type to delete it.
EveryWindow::~EveryWindow() = default;

// Only one listed window exists at a time, and it is gone when its turn ends, so a visitor must
// not keep pointers to it or its controls. A visitor that returns early ends the turn of its own
// window only; the walk goes on with the next.
void EveryWindow::openEach(const std::function<void(const char *name, QWidget &window)> &visit) const
{
    for (const auto &[name, factory] : windows) {
        // Stays in force for the rest of this turn, so a failure raised inside the visitor also
        // carries the window's name.
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> w;
        // Covers the building alone. An exception from showing the window or from the visitor is
        // not caught here and ends the walk.
        try {
            w = factory();
        } catch (const std::exception &e) {
            // ADD_FAILURE marks the test as failed without leaving the function, so one window
            // that cannot be built does not keep the later ones from being visited.
            ADD_FAILURE() << name << " could not be opened: " << e.what();
            continue;
        }
        // The cast also matches classes derived from BackOfficeWindow; these are visited
        // maximized, the others at the size they give themselves.
        if (qobject_cast<BackOfficeWindow *>(w.get()))
            w->showMaximized();
        else
            w->show();
        // Delivers the events that showing has queued, such as layout requests, so the visitor
        // does not meet a window still waiting for them.
        QCoreApplication::processEvents();
        visit(name, *w);
        // Hidden while the object is still whole: once the destructor has reached the QWidget
        // part, a hideEvent override of the window class would no longer be called.
        w->hide();
    }
}

// Containers are walked one by one while the others stay on their current page, not in every
// combination: stacks of 3 and 4 pages give 1 + 3 + 4 = 8 visits, not 12. A visitor meets the same
// controls several times and has to cope with that, as the amount field walk does with its set of
// finished fields. It must not delete a container, since the walk still holds plain pointers to
// them.
void EveryWindow::onEveryPage(QWidget &window, const std::function<void()> &visit)
{
    // The window as it opened; without any paged container this is the only visit.
    visit();
    // Each of `count` pages shown by `show`, then page `current` again.
    const auto walk = [&](int count, int current, const std::function<void(int)> &show) {
        // The page already in front gets its turn too, so it is visited again after the opening
        // visit.
        for (int i = 0; i < count; ++i) {
            show(i);
            QCoreApplication::processEvents();
            visit();
        }
        // Puts the container back before the next one is walked, so each walk starts from the
        // pages the window opened with. For an empty Qt container the count is 0 and the index -1:
        // the loop does not run and setting -1 changes nothing.
        show(current);
    };
    // A generic lambda, because QStackedWidget, QTabWidget and QTabBar have the same three index
    // methods but no common base class that declares them.
    const auto pages = [&](auto *stack) {
        // The current index is read as an argument, before walk switches the first page, and so is
        // the one to return to.
        walk(stack->count(), stack->currentIndex(), [stack](int i) { stack->setCurrentIndex(i); });
    };
    // findChildren searches at every depth, so this also finds the stack in which a QTabWidget
    // keeps its pages; those pages come up here and again in the next loop.
    for (QStackedWidget *s : window.findChildren<QStackedWidget *>())
        pages(s);
    for (QTabWidget *t : window.findChildren<QTabWidget *>())
        pages(t);
    // A tab strip of its own switches what the window shows (its lists'
    // columns) as a click on a tab does.
    for (QTabBar *t : window.findChildren<QTabBar *>())
        if (!qobject_cast<QTabWidget *>(t->parentWidget()))
            pages(t);
    // A wizard frame shows one page of its header array at a time.
    for (WizardCtl *wiz : window.findChildren<WizardCtl *>())
        walk(wiz->Panes(), wiz->PaneNumber(), [wiz](int i) { wiz->setPaneNumber(short(i)); });
}

} // namespace shoptest
