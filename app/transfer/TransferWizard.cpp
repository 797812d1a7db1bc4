#include "app/transfer/TransferWizard.h"

#include "components/wizard/WizardCtl.h"

#include <QCloseEvent>
#include <QKeyEvent>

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
    if (m_frame)
        m_frame->setGeometry(rect());
}
