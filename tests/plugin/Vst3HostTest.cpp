// Loads the VST3 bundle that was just built through JUCE's own VST3 hosting, as a JUCE-based
// host would, and checks what the host sees.

#include "../support/XErrorHandler.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <set>
#include <thread>

namespace
{
constexpr int kExpectedParameterCount = 25612;

struct HostFixture : public ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;

    void SetUp() override
    {
        // The editor's windows meet a virtual display without a window manager.
        Thudvane::Testing::ignoreXErrors();

        const juce::File bundle (juce::String (THUDVANE_VST3_BUNDLE));
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
        format.findAllTypesForFile (descriptions, bundle.getFullPathName());
        ASSERT_EQ (descriptions.size(), 1);
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*descriptions[0], 48000.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }
};
} // namespace

TEST_F (HostFixture, DescribesItselfAsTheEffect)
{
    const auto& d = *descriptions[0];
    EXPECT_EQ (d.name, "Thudvane");
    EXPECT_EQ (d.manufacturerName, "THUDVANE");
    EXPECT_EQ (d.version, "0.2.2");
    EXPECT_EQ (d.category, "Fx|Distortion");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST_F (HostFixture, ExposesEveryParameterPlusTheClientBypass)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const auto& params = instance->getParameters();
    EXPECT_EQ (params.size(), kExpectedParameterCount + 1);
    ASSERT_NE (instance->getBypassParameter(), nullptr);

    // The client hashes our string IDs into VST3 parameter IDs: they must all be distinct.
    std::set<juce::String> hostIds;
    for (auto* p : params)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            hostIds.insert (hosted->getParameterID());
    EXPECT_EQ ((int) hostIds.size(), params.size());

    EXPECT_EQ (params[0]->getName (256), "M1: Kind (Bypass/Filter/Distortion/Dynamics/Utility/EQ)");
    EXPECT_TRUE (instance->acceptsMidi());
}

TEST_F (HostFixture, OffersStereoBusesAndProcessesAudio)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    auto mono = instance->getBusesLayout();
    mono.getMainInputChannelSet() = juce::AudioChannelSet::mono();
    mono.getMainOutputChannelSet() = juce::AudioChannelSet::mono();
    instance->setBusesLayout (mono); // the plug-in refuses, so the host keeps stereo
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);

    instance->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.25f * std::sin (0.05f * (float) i));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 10);

    for (int block = 0; block < 4; ++block)
        instance->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    instance->releaseResources();
}

TEST_F (HostFixture, StateSavedThroughTheClientRestoresIntoASecondInstance)
{
    auto first = createInstance();
    auto second = createInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto& params = first->getParameters();
    ASSERT_EQ (params.size(), kExpectedParameterCount + 1);

    // Spread changes over the slots and the global parameters, as automation would leave them.
    // The ends of a range are legal values of every parameter, so the plug-in keeps them exactly.
    std::vector<std::pair<int, float>> changed;
    for (int i = 0; i < kExpectedParameterCount; i += 97)
        changed.emplace_back (i, params[i]->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
    changed.emplace_back (kExpectedParameterCount - 1, params[kExpectedParameterCount - 1]->getDefaultValue() < 0.5f ? 1.0f : 0.0f);

    for (const auto& [index, value] : changed)
        params[index]->setValueNotifyingHost (value);

    first->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    audio.clear();
    first->processBlock (audio, midi);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    second->setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& [index, value] : changed)
        EXPECT_NEAR (second->getParameters()[index]->getValue(), value, 0.01f) << params[index]->getName (100);

    // Garbage from the host changes nothing.
    juce::MemoryBlock garbage (5000);
    juce::Random (3).fillBitsRandomly (garbage.getData(), garbage.getSize());
    second->setStateInformation (garbage.getData(), (int) garbage.getSize());

    for (const auto& [index, value] : changed)
        EXPECT_NEAR (second->getParameters()[index]->getValue(), value, 0.01f) << params[index]->getName (100);

    first->releaseResources();
}

// The editor through the host: every slot holds a module while audio runs on another thread; the
// window opens on the desktop, is resized and painted, and is closed and opened again ten times.
TEST_F (HostFixture, EditorOpensResizesAndClosesRepeatedlyWhileAudioRuns)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    const juce::String kindSuffix (": Kind (Bypass/Filter/Distortion/Dynamics/Utility/EQ)");
    int kinds = 0;
    for (auto* p : instance->getParameters())
    {
        const auto name = p->getName (256);
        if (name.startsWith ("M") && name.endsWith (kindSuffix))
        {
            const int kind = 1 + kinds % 5;
            p->setValueNotifyingHost ((float) kind / 5.0f);
            ++kinds;
        }
    }
    ASSERT_EQ (kinds, 64);

    instance->prepareToPlay (48000.0, 256);
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.2f * std::sin (0.03f * (float) i));
            instance->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                if (! std::isfinite (buffer.getMagnitude (ch, 0, 256)))
                    finite = false;
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    for (int round = 0; round < 10; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << round;
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
        EXPECT_GT (editor->getWidth(), 0) << round;
        EXPECT_GE (editor->getHeight(), 925) << round; // the editor's own minimum

        editor->setSize (1600 + 10 * round, 1000);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
        const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_TRUE (snapshot.isValid()) << round;

        // JUCE's own X11 embedding (this host's side) answers a resize of the plug-in's window with
        // a queued call on itself: let those run before the host window goes.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        editor->removeFromDesktop();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 10);
    EXPECT_TRUE (finite.load());
    instance->releaseResources();
}
