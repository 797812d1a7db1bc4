/*
 * Builds the frame and pages of a transfer window and decides whether it may close. createFrame
 * keeps the frame in m_frame, which resizeEvent then fits to the window. The function from
 * runProgress lets events through after each row, so Escape and close events can arrive in
 * mid-run; keyPressEvent and closeEvent turn them away while m_writing is set.
 */
#include "app/transfer/TransferWizard.h"

#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "platform/ui/Events.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QKeyEvent>

WizardCtl *TransferWizard::createFrame(const char *name, int panes, QList<WizardPane *> &wizPane)
{
    m_frame = new WizardCtl(this);
    m_frame->setObjectName(QLatin1String(name));
    m_frame->setPaneName(QStringLiteral("wizPane"));
    m_frame->setPanes(short(panes));
    m_frame->setGeometry(rect());
    // Position i in wizPane and control index i name the same page.
    for (int i = 0; i < panes; ++i) {
        auto *pane = new WizardPane(this);
        pane->setObjectName(QStringLiteral("wizPane"));
        vtr::controls::setControlIndex(pane, i);
        pane->setShowHeader(true);
        wizPane << pane;
    }
    return m_frame;
}

void TransferWizard::createRunStatus(QWidget *pane, QLabel *&lblStatus, QProgressBar *&mainProgressBar)
{
    lblStatus = new QLabel(pane);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    vtr::controls::moveTwips(lblStatus, 240, 5280, 10320, 255);
    lblStatus->hide();
    mainProgressBar = new QProgressBar(pane);
    mainProgressBar->setObjectName(QStringLiteral("mainProgressBar"));
    mainProgressBar->setTextVisible(false);
    vtr::controls::moveTwips(mainProgressBar, 240, 5640, 10320, 300);
    mainProgressBar->hide();
}

std::function<void(int, int)> TransferWizard::runProgress(QLabel *lblStatus, QProgressBar *mainProgressBar)
{
    return [lblStatus, mainProgressBar](int row, int total) {
        lblStatus->setText(QStringLiteral("Schreibe Datensatz ") + QString::number(row) + QStringLiteral(" von ")
                           + QString::number(total));
        // QProgressBar ignores a value outside its range, which is 0 to 100 unless set, so the
        // range has to fit `total` before the run starts.
        mainProgressBar->setValue(row);
        vtr::ui::doEvents();
    };
}

void TransferWizard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (!m_writing)
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TransferWizard::closeEvent(QCloseEvent *event)
{
    if (m_writing)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TransferWizard::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Null until createFrame has run; createFrame sets the first geometry itself, so an earlier
    // resize loses nothing.
    if (m_frame)
        m_frame->setGeometry(rect());
}
