#pragma once

// What the filter sections do, as magnitudes for the views that draw them (the Filter card face and
// the Dual Filter editor's graph). Each evaluates the exact transfer function of a section at one
// frequency from the same designs the sections run on, so a drawn curve matches the sound.
//
// Pure functions: no state, callable from any thread. Frequencies in Hz, levels in dB; every band
// contributes at least -120 dB, so no result is minus infinity.

#include "FilterSections.h"

// Resonator Even (odd false) or Resonator Odd (odd true): the sum of the eight band levels.
float resonatorMagnitudeDb (bool odd, float frequency, float baseFrequency, float amount, double sampleRate) noexcept;

// Comb+ / Comb- (flanger false) or Flanger+ / Flanger- (flanger true); positive picks the + form.
float combMagnitudeDb (int count, bool positive, bool flanger, float frequency, float baseFrequency, float reso,
                       double sampleRate) noexcept;

// The same at numFrequencies frequencies at once, into levelsDb: the bank is designed once and each
// frequency costs a few operations per band, for views that draw a whole curve.
void combMagnitudesDb (int count, bool positive, bool flanger, const float* frequencies, float* levelsDb,
                       int numFrequencies, float baseFrequency, float reso, double sampleRate) noexcept;

// Phaser+ / Phaser- with the chain's feedback.
float phaserMagnitudeDb (int count, bool positive, float frequency, float cutoff, float reso,
                         double sampleRate) noexcept;

// The same at numFrequencies frequencies at once, into levelsDb, the chain designed once.
void phaserMagnitudesDb (int count, bool positive, const float* frequencies, float* levelsDb, int numFrequencies,
                         float cutoff, float reso, double sampleRate) noexcept;

// One peaking band.
float peakMagnitudeDb (float frequency, float centreFrequency, float gainDb, float quality, double sampleRate) noexcept;

// The one-pole low-pass, or its high-pass form x - low-pass.
float onePoleMagnitudeDb (bool highpass, float frequency, float cutoff, double sampleRate) noexcept;

// formantFrequencies (vowel position to F1, F2, F3) is declared with the sections.

// The level in dB of one biquad at the angular frequency w (radians per sample).
float biquadMagnitudeDb (const BiquadCoefficients& c, float w) noexcept;
