/*
 * Holds small helpers for the stock windows: the key filter of quantity fields, the common start
 * of list prints, and the hook-up of two dialogs to the article window.
 */
#include "app/articles/ArtikelBestand.h"

#include "platform/print/PrintSurface.h"

#include "app/articles/frmArtikel.h"
#include "app/articles/frmArtikelBestellVorschlag.h"
#include "app/articles/frmArtikelInventur.h"
#include "app/core/NumberKeys.h"

#include <QLineEdit>

void filterMengeKeys(QLineEdit *field, std::function<void()> onEnter)
{
    // Qt's installEventFilter does not take ownership of the filter object.
    field->installEventFilter(new NumberKeyFilter(false, field, std::move(onEnter)));
}

void RegisterArtikelBestandDialogs()
{
    setArtikelDialog(QStringLiteral("FileInventur"), [](frmArtikel &owner) { ShowArtikelInventur(owner); });
    setArtikelDialog(QStringLiteral("FileBestellVorschlag"),
                     [](frmArtikel &owner) { ShowArtikelBestellVorschlag(owner); });
}

void StartListDocument(vtr::print::PrintSurface &p, const QString &name)
{
    // The margins are set before the document starts. At 1440 twips to the inch, 600 twips are
    // about 10.6 mm.
    p.setMarginTop(600);
    p.setMarginLeft(600);
    p.setMarginRight(600);
    p.setMarginBottom(600);
    p.startDoc();
    p.setDocumentName(name);
}
