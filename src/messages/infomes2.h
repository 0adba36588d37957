#pragma once

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The information box: a picture, a rich-text message and OK. A caller that
// wants colour writes it into the text.
class InfoMes2 : public QDialog
{
    Q_OBJECT

  public:
    explicit InfoMes2(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~InfoMes2() override;

    QLabel* pixmapLabelIM1;
    QLabel* textLabelIM;
    QPushButton* pushButtonIMOK;

  public Q_SLOTS:
    virtual void SetText(QString rich_text);

  protected Q_SLOTS:
    virtual void languageChange();

  protected:
    QVBoxLayout* InfoMes2Layout;
    QHBoxLayout* layout7;
    QHBoxLayout* layout8;

  private:
    void init() {}
    void destroy() {}
};
