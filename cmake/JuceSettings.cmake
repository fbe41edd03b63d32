# JUCE configuration shared by the plug-in's code library and everything that links it.

set(THUDVANE_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1)

set(THUDVANE_JUCE_MODULES
    juce::juce_audio_basics
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_core
    juce::juce_cryptography
    juce::juce_data_structures
    juce::juce_dsp
    juce::juce_events
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra)

# Warnings for our own sources only; JUCE's module sources keep their own settings.
set(THUDVANE_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)

# Gives a test, benchmark or tool target what it needs to use the plug-in's code library.
function(thudvane_link_core target)
    target_link_libraries(${target} PRIVATE Thudvane PkgConfig::THUDVANE_SYSTEM_LIBS)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Thudvane,INCLUDE_DIRECTORIES>)
    target_compile_options(${target} PRIVATE ${THUDVANE_WARNING_FLAGS})
endfunction()
