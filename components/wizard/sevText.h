#pragma once
// Formatted input box: a caption line above a one-line or several-line text
// field. The colour scheme class styles it through the named colour
// properties below; a locked box shows its read-only colours. A one-line box
// can limit its length, turn typed letters to upper case, take only given
// characters, follow an entry mask ("##/####": '#' a digit, '?' a letter or
// digit; the fixed characters stand in the field) or take a date with a
// calendar button beside the field.
#include "components/wizard/ControlDesign.h"

#include <QDate>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class sevText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 BackColorReadOnly READ BackColorReadOnly WRITE setBackColorReadOnly)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(quint32 ForeColorReadOnly READ ForeColorReadOnly WRITE setForeColorReadOnly)
    Q_PROPERTY(quint32 CaptionForeColor READ CaptionForeColor WRITE setCaptionForeColor)
    Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)

public:
    // A several-line box has scroll bars.
    explicit sevText(QWidget *parent = nullptr, bool multiLine = false);

    QString Text() const;
    void setText(const QString &text);
    QString Caption() const;
    void setCaption(const QString &caption);
    bool Locked() const { return m_locked; }
    void setLocked(bool locked);

    // One-line modes. A masked box returns the empty text while none of its
    // places is filled, otherwise its characters with blanks in the open
    // places ("12/    ").
    void setMaxLength(int length);
    void setUpperCase(bool upper);
    void setAllowedCharacters(const QString &characters);
    void setMask(const QString &mask);
    // A date box ("dd.MM.yyyy", ten characters) with a button that opens a
    // calendar.
    void setDateMode(bool on);
    // A number box: right-aligned, with the given decimals and, when asked,
    // the currency text (" €") behind the number. It takes digits, "." as a
    // thousands mark before the comma, one "," with at most the box's
    // decimals after it (no "," in a box without decimals) and "-" in front
    // when signed, so that its value is always the number it shows.
    void setNumberMode(int decimals, bool currencyText, bool sign);
    // The typed value: the number of a number box (none when the text is no
    // number), the date of a date box (none when empty or no date).
    std::optional<double> Value() const;
    std::optional<QDate> DateValue() const;
    // Writes a number as the box shows it ("12,50 €").
    void setValue(double value);
    void SetFocus();
    QLineEdit *lineEdit() const { return m_line; }
    QToolButton *dateButton() const { return m_dateButton; }

    vtr::controls::OleColor BackColor() const { return m_back; }
    void setBackColor(vtr::controls::OleColor v) { m_back = v; restyle(); }
    vtr::controls::OleColor BackColorReadOnly() const { return m_backReadOnly; }
    void setBackColorReadOnly(vtr::controls::OleColor v) { m_backReadOnly = v; restyle(); }
    vtr::controls::OleColor ForeColor() const { return m_fore; }
    void setForeColor(vtr::controls::OleColor v) { m_fore = v; restyle(); }
    vtr::controls::OleColor ForeColorReadOnly() const { return m_foreReadOnly; }
    void setForeColorReadOnly(vtr::controls::OleColor v) { m_foreReadOnly = v; restyle(); }
    vtr::controls::OleColor CaptionForeColor() const { return m_captionFore; }
    void setCaptionForeColor(vtr::controls::OleColor v) { m_captionFore = v; restyle(); }
    vtr::controls::OleColor BorderColor() const { return m_border; }
    void setBorderColor(vtr::controls::OleColor v) { m_border = v; restyle(); }
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int v) { m_borderStyle = v; restyle(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();
    void updateValidator();
    void openCalendar();
    QWidget *field() const;

    QLabel *m_caption;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QToolButton *m_dateButton = nullptr;
    bool m_locked = false;
    bool m_upper = false;
    QString m_allowed;
    QString m_mask;
    bool m_number = false;
    int m_decimals = 0;
    bool m_currencyText = false;
    vtr::controls::OleColor m_back = vtr::controls::SysWindow;
    vtr::controls::OleColor m_backReadOnly = vtr::controls::SysWindow;
    vtr::controls::OleColor m_fore = vtr::controls::SysButtonText;
    vtr::controls::OleColor m_foreReadOnly = vtr::controls::SysButtonText;
    vtr::controls::OleColor m_captionFore = vtr::controls::SysButtonText;
    vtr::controls::OleColor m_border = vtr::controls::SysButtonShadow;
    int m_borderStyle = 1;
};
