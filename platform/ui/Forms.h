#pragma once
// A form's outer place and size (frame and caption included), as the
// settings store them.

class QWidget;

int FormTop(const QWidget* form);
int FormLeft(const QWidget* form);
int FormHeight(const QWidget* form);
int FormWidth(const QWidget* form);
void SetFormTop(QWidget* form, int top);
void SetFormLeft(QWidget* form, int left);
void SetFormHeight(QWidget* form, int height);
void SetFormWidth(QWidget* form, int width);
// Gives the form an outer size; the frame is what the window system adds.
void SetFormSize(QWidget* form, int width, int height);
