#pragma once
// The program as main() builds it, for one test: the application object with
// the given command-line arguments, a fake modal UI, and the four long-lived
// windows; the frame is shown (which runs FormShow) unless told otherwise.
// The three windows the program makes after the frame's first paint are made
// at once, unless told otherwise too.
#include "Application.h"
#include "FakeUi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class TForm2;

class TProgramFixture {
public:
    explicit TProgramFixture(const QStringList& args = {}, bool showFrame = true, bool laterFormsAtOnce = true);
    ~TProgramFixture();

    TFakeUi Ui;
    std::unique_ptr<TApplication> App;

    // Lets posted events run, deferred deletions included.
    static void ProcessEvents();
};

// Small file helpers for tests.
void WriteFileBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadFileBytes(const QString& path);
