#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The error box: a picture, one coloured message and OK. Shown with show(),
// it blocks the program's other windows while the caller runs on.
class MessageErr : public QDialog
{
    Q_OBJECT

  public:
    explicit MessageErr(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags fl = {});
    ~MessageErr() override;

    QLabel* pixmapLabelMeEr2;
    QLabel* textLabelMeEr;
    QPushButton* pushButtonMeEr;

  public Q_SLOTS:
    // Replaces the colour and the text of the message, also while the box is
    // on screen.
    virtual void ShowText(QString aText, QColor aColor);

  protected Q_SLOTS:
    virtual void languageChange();

  protected:
    QVBoxLayout* MessageErrLayout;
    QHBoxLayout* layoutMeEr115;
    QHBoxLayout* layoutMeEr144;

  private:
    void init() {}
    void destroy() {}
};

// Puts a message into a box's label: the colour first, in every colour group,
// so that the text never shows for a moment in the previous colour; then
// widens the box where the text needs more room.
void setMessageLabel(QLabel* label, const QString& text, const QColor& color);
