/*
 * Stands in for the user interface in tests: it records each message box, question, dialog and
 * input query, then answers from queued answers in order, from optional dialog handlers, or with a
 * default.
 */
#include "FakeUi.h"

#include "StdDialogs.h"

int TFakeUi::MessageBox(const QString& text, const QString& caption, int flags)
{
    Messages.append({text, caption, flags});
    if (!Answers.isEmpty())
        return Answers.takeFirst();
    // Once the queue is empty, a box whose low four flag bits ask for Yes/No answers IDNO; any
    // other box answers IDOK.
    return (flags & 0x0F) == MB_YESNO ? IDNO : IDOK;
}

int TFakeUi::Question(const QString& text, const QString& caption, const QStringList& buttons, int defaultButton)
{
    // Flags of -1 mark a question among the recorded messages.
    Messages.append({text, caption, -1});
    QuestionButtons.append(buttons);
    if (!QuestionAnswers.isEmpty())
        return QuestionAnswers.takeFirst();
    return defaultButton;
}

bool TFakeUi::ExecuteOpenDialog(TOpenDialog& dialog)
{
    ++OpenDialogCount;
    // Without a handler the dialog counts as cancelled.
    return OnOpenDialog && OnOpenDialog(dialog);
}

bool TFakeUi::ExecuteSaveDialog(TSaveDialog& dialog)
{
    ++SaveDialogCount;
    return OnSaveDialog && OnSaveDialog(dialog);
}

bool TFakeUi::ExecuteFontDialog(TFontDialog& dialog)
{
    ++FontDialogCount;
    return OnFontDialog && OnFontDialog(dialog);
}

bool TFakeUi::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    InputQueries.append(caption + QLatin1Char('|') + prompt);
    if (InputAnswers.isEmpty())
        return false;
    const QString answer = InputAnswers.takeFirst();
    // A queued null string cancels the query, while an empty one is accepted as the value.
    if (answer.isNull())
        return false;
    value = answer;
    return true;
}
