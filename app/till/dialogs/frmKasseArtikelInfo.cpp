/*
 * Shows the article held in the global ArtikelRecord on a small frameless card. The constructor
 * builds the widgets at fixed twips positions, lets Form_Load copy the record into them once, and
 * centres the finished card. The record must therefore be filled before the dialog is constructed;
 * later changes to it do not reach an open card.
 */
#include "app/till/dialogs/frmKasseArtikelInfo.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/KeyPad.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;

} // namespace

frmKasseArtikelInfo::frmKasseArtikelInfo(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmKasseArtikelInfo"));
    setWindowTitle(QString());
    wizPane = MakeTillDialogPane(
        this, QStringLiteral("Artikelinformationen..."),
        QStringLiteral("Hier finden Sie Informationen wie z.B. Artikelname, Menge, Preis und Detailbeschreibungen  "
                       "zum ausgewählten Artikel."));
    wizPane->setMinimumSize(twips(9105), twips(5220));

    lblName = new QLabel(wizPane);
    lblName->setObjectName(QStringLiteral("lblName"));
    QFont bold = lblName->font();
    bold.setPointSize(12);
    bold.setBold(true);
    lblName->setFont(bold);
    lblName->setGeometry(twipsRect(240, 1080, 5325, 330));

    lblPreisInfo = new QLabel(wizPane);
    lblPreisInfo->setObjectName(QStringLiteral("lblPreisInfo"));
    lblPreisInfo->setGeometry(twipsRect(240, 1470, 5325, 285));

    lblLangText = new QTextEdit(wizPane);
    lblLangText->setObjectName(QStringLiteral("lblLangText"));
    lblLangText->setReadOnly(true);
    lblLangText->setFrameShape(QFrame::NoFrame);
    lblLangText->setGeometry(twipsRect(240, 1860, 5295, 2025));

    fraArtikelBild = new QFrame(wizPane);
    fraArtikelBild->setObjectName(QStringLiteral("fraArtikelBild"));
    fraArtikelBild->setFrameShape(QFrame::Panel);
    fraArtikelBild->setFrameShadow(QFrame::Sunken);
    fraArtikelBild->setGeometry(twipsRect(5760, 1080, 3165, 3075));
    // The picture label fills the inside of the frame, so the sunken border stays visible.
    // Form_Load scales the picture to this label's size, so the geometry has to be set before it
    // runs.
    sspArtikelBild = new QLabel(fraArtikelBild);
    sspArtikelBild->setObjectName(QStringLiteral("sspArtikelBild"));
    sspArtikelBild->setAlignment(Qt::AlignCenter);
    sspArtikelBild->setWordWrap(true);
    sspArtikelBild->setGeometry(fraArtikelBild->contentsRect());

    linTrenner = new QFrame(wizPane);
    linTrenner->setObjectName(QStringLiteral("linTrenner"));
    linTrenner->setFrameShape(QFrame::HLine);
    linTrenner->setFrameShadow(QFrame::Sunken);
    linTrenner->setGeometry(twipsRect(0, 4290, 9105, 30));

    cmdCancel = new QPushButton(QStringLiteral("&Schließen"), wizPane);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(7440, 4500, 1485, 465));
    // There is no choice to report, so the button simply ends the dialog with accept.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::accept);

    Form_Load();
    CentreTillDialog(this);
}

void frmKasseArtikelInfo::Form_Load()
{
    // An error is shown and swallowed here, so the constructor still finishes and the card opens
    // with whatever was set before the failure.
    try {
        ColourTillDialog(wizPane, {}, {cmdCancel});
        const ArtikelRecordType &a = G().ArtikelRecord;
        lblName->setText(a.Name);
        lblPreisInfo->setText(PreisZeile());
        lblLangText->setPlainText(a.LangText);
        // A null pixmap stands for an article without a picture. Any other picture is scaled, up
        // or down, until it fits the label with its proportions kept: in a label of 200 x 200
        // pixels a picture of 400 x 100 becomes 200 x 50.
        if (a.Bild.isNull()) {
            sspArtikelBild->setText(QStringLiteral("Kein Artikelbild verfügbar"));
        } else {
            sspArtikelBild->setText(QString());
            sspArtikelBild->setPixmap(a.Bild.scaled(sspArtikelBild->size(), Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation));
        }
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, vtr::err::InvalidProcedureCall, objectName(), QString::fromUtf8(e.what()));
    }
}

// Works from the global record and not from the labels, so it needs no open card and follows
// whatever article is loaded at the call. The price takes its decimals from VKPreisFormat, while
// the content is passed without a format.
QString frmKasseArtikelInfo::PreisZeile()
{
    const GlobalData &g = G();
    const ArtikelRecordType &a = g.ArtikelRecord;
    return vtr::text::vbFormat(a.VKPreis, g.VKPreisFormat) + QStringLiteral(" a  ")
           + vtr::text::vbFormat(QVariant(a.Menge)) + QLatin1Char(' ') + a.Einheit;
}
