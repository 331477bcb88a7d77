/*
 * Makes the frame window at once and queues the three dialogs for later creation. The shortcut
 * test checks Form1 at call time, so it answers false while Form1 is null.
 */
#include "Program.h"

#include "Application.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"

void CreateForms(TApplication& application)
{
    application.CreateForm(Form1);
    application.IsMainFormShortCut = [](int shortCut) { return Form1 && Form1->IsShortCut(shortCut); };
    application.CreateFormLater(AboutBox);
    application.CreateFormLater(Form5);
    application.CreateFormLater(Programmliste);
}
