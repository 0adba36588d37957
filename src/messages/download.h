#pragma once

#include <QDialog>
#include <QString>

class QProgressBar;
class QVBoxLayout;

// The scan's progress window: one bar, made anew for every scan.
class Download : public QDialog
{
    Q_OBJECT

  public:
    explicit Download(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});

    QProgressBar* progressBarSC2;

  public Q_SLOTS:
    virtual void SetProg(int now, int from);
    virtual void SetText(QString labelik);

  protected:
    QVBoxLayout* DownloadLayout;

  protected Q_SLOTS:
    virtual void languageChange();
};

// Sets a bar to totalSteps steps and then to position progress, the way both
// progress windows count: a position that is negative, unchanged or beyond a
// non-zero total is ignored, and a total below the current position empties
// the bar first.
void setBarProgress(QProgressBar* bar, int progress, int totalSteps);
