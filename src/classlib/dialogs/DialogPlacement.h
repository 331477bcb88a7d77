#pragma once
// Geometry shared by the dialog windows: a fixed dialog border around a client
// area of a given size, centred on the desktop.
class QWidget;

void SetFixedClientSize(QWidget* dialog, int width, int height);
void CenterOnDesktop(QWidget* dialog);
