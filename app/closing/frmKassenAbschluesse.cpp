#include "app/closing/frmKassenAbschluesse.h"

#include "app/closing/KassenAbrechnung.h"
#include "app/closing/KassenAbschlussStore.h"
#include "app/closing/ReportBericht.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/core/RowValues.h"
#include "app/layouts/DruckSteuerung.h"
#include "app/kit/WindowOpeners.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/print/PrintPreview.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

frmKassenAbschluesse::frmKassenAbschluesse(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKassenAbschluesse"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    mainToolBar = new vtr::ui::ToolBar(this);
    mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    mainToolBar->defineTool(vtr::ui::Tool(QStringLiteral("FilePrint"), QStringLiteral("&Drucken"), 1));
    mainToolBar->defineTool(vtr::ui::Tool(QStringLiteral("FileExit"), QStringLiteral("Programm b&eenden"), 2));
    vtr::ui::Tool datei(QStringLiteral("mnuDatei"), QStringLiteral("&Datei"), 3);
    datei.subBand = QStringLiteral("popFile");
    mainToolBar->defineTool(datei);
    mainToolBar->addBand(QStringLiteral("mnuFile"), QStringLiteral("Menüs"), vtr::ui::BandKind::Menu);
    mainToolBar->addBand(QStringLiteral("popFile"), QStringLiteral("&Datei"), vtr::ui::BandKind::Popup);
    mainToolBar->addBand(QStringLiteral("Standard"), QStringLiteral("Standard"), vtr::ui::BandKind::ToolBar);
    mainToolBar->addToolToBand(QStringLiteral("mnuFile"), datei.key);
    mainToolBar->addToolToBand(QStringLiteral("popFile"), QStringLiteral("FilePrint"));
    mainToolBar->addToolToBand(QStringLiteral("popFile"), QStringLiteral("FileExit"));
    mainToolBar->addBandItem(QStringLiteral("Standard"), vtr::ui::Tool(QStringLiteral("FilePrint"),
                                                                      QStringLiteral("Drucken"), 1));
    outer->setMenuBar(mainToolBar->createMenuBar(QStringLiteral("mnuFile"), this));
    QToolBar *standard = mainToolBar->createToolBar(QStringLiteral("Standard"), this);
    for (QAction *a : standard->actions()) {
        a->setToolTip(QStringLiteral("Kassenabschluss drucken"));
        a->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    }
    standard->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    outer->addWidget(standard);
    connect(mainToolBar, &vtr::ui::ToolBar::toolClick, this, &frmKassenAbschluesse::mainToolBar_ToolClick);

    sspTitle = new QFrame(this);
    sspTitle->setObjectName(QStringLiteral("sspTitle"));
    sspTitle->setFrameShape(QFrame::StyledPanel);
    auto *title = new QHBoxLayout(sspTitle);
    lblBezeichnung = new QLabel(QStringLiteral("Datum auswählen und bestätigen:"), sspTitle);
    lblBezeichnung->setObjectName(QStringLiteral("lblBezeichnung"));
    dtDatum = new QDateEdit(sspTitle);
    dtDatum->setObjectName(QStringLiteral("dtDatum"));
    dtDatum->setCalendarPopup(true);
    dtDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    cmdOK = new QPushButton(QStringLiteral("Ü&bernehmen"), sspTitle);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdAll = new QPushButton(QStringLiteral("Alle Kassenabschlüsse anzeigen"), sspTitle);
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    for (QPushButton *b : {cmdOK, cmdAll})
        b->setAutoDefault(false);
    title->addWidget(lblBezeichnung);
    title->addWidget(dtDatum);
    title->addWidget(cmdOK);
    title->addWidget(cmdAll);
    title->addStretch();
    outer->addWidget(sspTitle);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdAll, &QPushButton::clicked, this, [this] { cmdAll_Click(); });

    mainSplitter = new QSplitter(Qt::Horizontal, this);
    mainSplitter->setObjectName(QStringLiteral("mainSplitter"));
    lvwAbschluss = new QTreeWidget(mainSplitter);
    lvwAbschluss->setObjectName(QStringLiteral("lvwAbschluss"));
    lvwAbschluss->setColumnCount(1);
    lvwAbschluss->setHeaderLabels({QStringLiteral("Verfügbare Abschlüsse")});
    lvwAbschluss->setRootIsDecorated(false);
    lvwAbschluss->header()->setStretchLastSection(false);
    lvwAbschluss->installEventFilter(this);
    connect(lvwAbschluss, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { lvwAbschluss_ItemClick(item); });
    mainPrinterView = new vtr::print::PrintPreview(mainSplitter);
    mainPrinterView->setObjectName(QStringLiteral("mainPrinter"));
    mainPrinterView->setSurface(&druck.mainPrinter);
    mainSplitter->addWidget(lvwAbschluss);
    mainSplitter->addWidget(mainPrinterView);
    mainSplitter->setSizes({vtr::ui::twips(5400), vtr::ui::twips(9000)});
    connect(mainSplitter, &QSplitter::splitterMoved, this, [this] { mainSplitter_ResizePane(); });
    outer->addWidget(mainSplitter, 1);

    mainStatusBar = new VTRNStatusBar(this);
    mainStatusBar->setObjectName(QStringLiteral("mainStatusBar"));
    outer->addWidget(mainStatusBar);

    // Window load: failures skip the rest of it without a message.
    try {
        setWindowState(Qt::WindowMaximized);
        setWindowTitle(QStringLiteral("Berichte"));
        mainStatusBar->setPanelDatabase(QStringLiteral("Database: ") + vtr::db::Database::engineVersion());
        mainStatusBar->setPanelMessage(KasseAppTitle());
        const BenutzerRecordType &u = G().BenutzerRecord;
        mainStatusBar->setPanelUser(u.Vorname + QLatin1Char(' ') + u.Name);
        dtDatum->setDate(QDate::currentDate());
        LoadAbschluesse(dtDatum->date());
    } catch (const vtr::AppError &) {
    }
}

QString frmKassenAbschluesse::DatumLiteral(const QDate &datum)
{
    return KassenAbschlussDatumLiteral(datum);
}

void frmKassenAbschluesse::LoadAbschluesse(std::optional<QDate> Datum)
{
    try {
        lvwAbschluss->clear();
        const QIcon bild = style()->standardIcon(QStyle::SP_DirClosedIcon); // "CloseFolder"
        for (const KassenAbschlussRow &r : LeseKassenAbschluesse(*G().Datenbank, Datum)) {
            const QString id = QString::number(r.AbschlussID);
            const QString text = id + QStringLiteral(" - ") + r.Maschine + QStringLiteral(" (")
                                 + vtr::text::vbFormat(NullIfInvalid(r.Datum), QStringLiteral("Short Date"))
                                 + QStringLiteral(" / ")
                                 + vtr::text::vbFormat(NullIfInvalid(r.Zeit), QStringLiteral("Long Time"))
                                 + QLatin1Char(' ') + r.PersonalName + QStringLiteral(")  ");
            auto *item = new QTreeWidgetItem(lvwAbschluss, {text});
            item->setData(0, Qt::UserRole, QStringLiteral("ID_") + id);
            item->setIcon(0, bild);
            if (!r.Abschluss) {
                QFont f = item->font(0);
                f.setBold(true);
                item->setFont(0, f);
            }
        }

        if (LoadAbschlussLayout(druck.mainProperty, G().DBPfad))
            AbschlussSeiteStarten(druck.mainPrinter, druck.mainProperty, G().KassenabschlussDrucker);

        if (lvwAbschluss->topLevelItemCount() > 0) {
            QTreeWidgetItem *first = lvwAbschluss->topLevelItem(0);
            lvwAbschluss->setCurrentItem(first);
            lvwAbschluss_ItemClick(first);
        }
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

void frmKassenAbschluesse::cmdOK_Click()
{
    LoadAbschluesse(dtDatum->date());
}

void frmKassenAbschluesse::cmdAll_Click()
{
    LoadAbschluesse(std::nullopt);
}

void frmKassenAbschluesse::lvwAbschluss_ItemClick(QTreeWidgetItem *Item)
{
    if (!Item)
        return;
    ZeigeAbschlussVorschau(this, druck.mainProperty, druck.mainPrinter, Item->data(0, Qt::UserRole).toString());
}

void frmKassenAbschluesse::mainToolBar_ToolClick(const vtr::ui::ToolClick &click)
{
    try {
        if (click.key == QLatin1String("FilePrint"))
            PrintDokument(druck.mainPrinter);
        else if (click.key == QLatin1String("FileExit"))
            close();
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

void frmKassenAbschluesse::mainSplitter_ResizePane()
{
    // A pane narrower than the margin leaves the column at no width.
    lvwAbschluss->setColumnWidth(0, std::max(0, lvwAbschluss->width() - vtr::ui::twips(300)));
}

bool frmKassenAbschluesse::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvwAbschluss && event->type() == QEvent::Resize)
        mainSplitter_ResizePane();
    return QDialog::eventFilter(watched, event);
}

void RegisterClosingWindows()
{
    setWindowOpener(Area::KassenAbschluesse, {[](QWidget *owner) {
                                                  frmKassenAbschluesse dlg(owner);
                                                  vtr::ui::runModal(dlg);
                                              },
                                              {}});
    setKassenAbrechnung([](qint32 number, QWidget *owner) { PrintKassenAbrechnung(number, owner); });
}
