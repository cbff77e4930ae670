// dialog/trackbar.h
// The former name of dialog/slider.h, kept only while dialog/dlgproc.cpp still includes
// it by that name; include dialog/slider.h instead. Goes once dlgproc.cpp is switched.
#ifndef POSTER_DIALOG_TRACKBAR_H
#define POSTER_DIALOG_TRACKBAR_H

#include "dialog/slider.h"

#endif
