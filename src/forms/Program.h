#pragma once
// The program's long-lived windows, made as at program start: the frame
// Form1 (the main form), then AboutBox, Form5 and Programmliste, all hidden,
// which are made once the frame has painted its first frame (or sooner, when
// a command wants one: TApplication::MakeLaterForms). They are freed by the
// application object's DestroyForms.
class TApplication;

void CreateForms(TApplication& application);
