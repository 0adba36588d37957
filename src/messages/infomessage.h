#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The question box: a picture, one coloured question, Yes and No. The caller
// runs it with exec(): Accepted for Yes; Rejected for No, Escape or the close
// button.
class InfoMessage : public QDialog
{
    Q_OBJECT

  public:
    explicit InfoMessage(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags fl = {});
    ~InfoMessage() override;

    QLabel* pixmapLabelInfo;
    QLabel* textLabel6;
    QPushButton* pushButtonInf1;
    QPushButton* pushButtonInf2;

  public Q_SLOTS:
    virtual void showText(QString aText, QColor aColor);

  protected Q_SLOTS:
    virtual void languageChange();

  protected:
    QVBoxLayout* InfoMessageLayout;
    QHBoxLayout* layout112;
    QHBoxLayout* layout185;

  private:
    void init() {}
    void destroy() {}
};
