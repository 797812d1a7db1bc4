#include "app/articles/ArtikelBestand.h"

#include "platform/print/PrintSurface.h"

#include "app/articles/frmArtikel.h"
#include "app/articles/frmArtikelBestellVorschlag.h"
#include "app/articles/frmArtikelInventur.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

class MengeKeys : public QObject {
public:
    MengeKeys(QLineEdit *field, std::function<void()> onEnter) : QObject(field), m_field(field), m_enter(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_enter)
                m_enter();
            return true;
        }
        if (key->key() == Qt::Key_Backspace)
            return false;
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        if (text == QLatin1String("."))
            m_field->insert(QStringLiteral(","));
        else if (text == QLatin1String(",") || (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128))
            return false;
        return true;
    }

private:
    QLineEdit *m_field;
    std::function<void()> m_enter;
};

} // namespace

void filterMengeKeys(QLineEdit *field, std::function<void()> onEnter)
{
    field->installEventFilter(new MengeKeys(field, std::move(onEnter)));
}

void RegisterArtikelBestandDialogs()
{
    setArtikelDialog(QStringLiteral("FileInventur"), [](frmArtikel &owner) { ShowArtikelInventur(owner); });
    setArtikelDialog(QStringLiteral("FileBestellVorschlag"),
                     [](frmArtikel &owner) { ShowArtikelBestellVorschlag(owner); });
}

void StartListDocument(vtr::print::PrintSurface &p, const QString &name)
{
    p.setMarginTop(600);
    p.setMarginLeft(600);
    p.setMarginRight(600);
    p.setMarginBottom(600);
    p.startDoc();
    p.setDocumentName(name);
}
