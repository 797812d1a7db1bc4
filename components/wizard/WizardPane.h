#pragma once
// Head of a dialog or a wizard page: a header band (bold title, description,
// small picture, separator) or a welcome view (a navy picture panel at the
// left, large title and description beside it). A container: the host puts
// its own controls inside.
#include "components/wizard/ControlDesign.h"

#include <QPixmap>
#include <QWidget>

class QFrame;
class QLabel;

class WizardPane : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QString HeaderTitle READ HeaderTitle WRITE setHeaderTitle)
    Q_PROPERTY(QString HeaderDescription READ HeaderDescription WRITE setHeaderDescription)
    Q_PROPERTY(bool ShowHeader READ ShowHeader WRITE setShowHeader)
    Q_PROPERTY(QPixmap WelcomePicture READ WelcomePicture WRITE setWelcomePicture)
    Q_PROPERTY(QPixmap HeaderPicture READ HeaderPicture WRITE setHeaderPicture)
    Q_PROPERTY(short PaneNumber READ PaneNumber WRITE setPaneNumber)
    Q_PROPERTY(quint32 HeaderBackColor READ HeaderBackColor WRITE setHeaderBackColor)

public:
    // The main program and the maintenance utilities use the older build:
    // no welcome symbols, no welcome images, a header picture in its design.
    enum class Build { Current, Older };
    enum pSymbol { pStop = 0, pInfo = 1, pAchtung = 2, pLocked = 3 };
    Q_ENUM(pSymbol)

    explicit WizardPane(QWidget *parent = nullptr, Build build = Build::Older);

    Build build() const { return m_build; }

    vtr::controls::OleColor BackColor() const { return m_backColor; }
    void setBackColor(vtr::controls::OleColor value);

    // Makes symbol `nType` visible; nothing hides it again. Throws AppError
    // 340 for an index outside 0 to 3, and 438 in the older build.
    Q_INVOKABLE void ShowWelcomeSymbol(int nType);

    vtr::controls::OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(vtr::controls::OleColor value);

    QString HeaderTitle() const { return m_title; }
    void setHeaderTitle(const QString &text);
    QString HeaderDescription() const { return m_description; }
    void setHeaderDescription(const QString &text);

    bool ShowHeader() const { return m_showHeader; }
    void setShowHeader(bool value);

    QPixmap WelcomePicture() const { return m_welcomePicture; }
    void setWelcomePicture(const QPixmap &picture);
    QPixmap HeaderPicture() const { return m_headerPicture; }
    void setHeaderPicture(const QPixmap &picture);

    quintptr hWnd() { return quintptr(winId()); }

    short PaneNumber() const { return m_paneNumber; }
    void setPaneNumber(short value);

    vtr::controls::OleColor HeaderBackColor() const { return m_headerBackColor; }
    void setHeaderBackColor(vtr::controls::OleColor value);

    // The settings the host saves with its design, and loading them back.
    vtr::controls::PropertyBag writeProperties() const;
    void readProperties(const vtr::controls::PropertyBag &bag);

signals:
    // End of each layout of the whole control.
    void Resize();
    // A property was written (the designer's change notice).
    void propertyChanged(const QString &name);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyView();
    void alignPanels();
    void layoutControl();
    void layoutHeaderBand();
    void layoutWelcomePanel();
    int headerHeight() const;
    void giveHeaderRoom();
    void setLabelColor(QLabel *label, vtr::controls::OleColor value);

    Build m_build;
    vtr::controls::OleColor m_backColor = vtr::controls::SysButtonFace;
    vtr::controls::OleColor m_foreColor = 0;
    vtr::controls::OleColor m_headerBackColor = vtr::controls::SysWindow;
    vtr::controls::OleColor m_headerTitleColor = vtr::controls::SysButtonText;
    QString m_title;
    QString m_description;
    bool m_showHeader = false;
    short m_paneNumber = 0;
    QPixmap m_welcomePicture;
    QPixmap m_headerPicture;

    QWidget *m_picHeader;
    QLabel *m_lblHeaderTitle;
    QLabel *m_lblHeaderInfo;
    QLabel *m_imgHeaderLogo;
    QFrame *m_fraLine;
    QWidget *m_picWelcome;
    QLabel *m_imgWelcome = nullptr;
    QList<QLabel *> m_imgWelcomeSymbol;
    // Pixels the header band has grown beyond its designed height, for a
    // description that needs more lines; the pane has grown by as much.
    int m_headerExtra = 0;
    QLabel *m_lblWelcomeTitle;
    QLabel *m_lblWelcomeDescription;
};
