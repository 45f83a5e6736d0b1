/*
 * Sound.h: the Sound Manager. Its calls come with the peripheral managers;
 * SysBeep is in OSUtils.h.
 */
#ifndef TBX_SOUND_H
#define TBX_SOUND_H

#include "MacTypes.h"
#include "OSUtils.h"



#endif
