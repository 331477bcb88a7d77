#pragma once
// A modal UI for tests: records every message box and dialog, answers from
// what the test set up. Installed with SetUi for the fixture's lifetime.
#include "Ui.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TFakeUi : public TUi {
public:
    struct TMessage {
        QString Text;
        QString Caption;
        int Flags = 0;
    };
    QList<TMessage> Messages;
    // Answers for the coming message boxes, first used first; when none is
    // left a box is answered IDNO (Yes/No) or IDOK.
    QList<int> Answers;

    // The user's part in a dialog: return true to confirm. Unset: cancel.
    std::function<bool(TOpenDialog&)> OnOpenDialog;
    std::function<bool(TSaveDialog&)> OnSaveDialog;
    std::function<bool(TFontDialog&)> OnFontDialog;
    int OpenDialogCount = 0;
    int SaveDialogCount = 0;
    int FontDialogCount = 0;
    // The answers to the coming input queries, first used first: a value
    // confirms, a null string cancels; none left cancels. Each query is
    // recorded as its caption and prompt.
    QStringList InputAnswers;
    QStringList InputQueries;

    // Questions with buttons of their own, recorded in Messages too (Flags
    // -1) and here with their buttons; answered from QuestionAnswers, first
    // used first, else with the default button.
    QList<QStringList> QuestionButtons;
    QList<int> QuestionAnswers;

    int MessageBox(const QString& text, const QString& caption, int flags) override;
    int Question(const QString& text, const QString& caption, const QStringList& buttons,
                 int defaultButton) override;
    bool ExecuteOpenDialog(TOpenDialog& dialog) override;
    bool ExecuteSaveDialog(TSaveDialog& dialog) override;
    bool ExecuteFontDialog(TFontDialog& dialog) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
};
