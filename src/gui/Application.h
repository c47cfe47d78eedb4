// The application object: the message loop, the main form and the default
// handling of an exception that escapes an event handler.
#pragma once

#include "gui/Form.h"

#include <exception>
#include <vector>

class TApplication {
public:
    TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    // Frees the forms, the main form last, each after its OnDestroy.
    ~TApplication();

    void Initialize();
    std::string Title;
    // Replaces the message box of the default exception handling.
    std::function<void(const std::exception&)> OnException;

    // Creates a form of class T; the first one created is the main form.
    template <class T>
    T& CreateForm() {
        TFormPtr<T> form = ::CreateForm<T>();
        T& result = *form;
        AddForm(TFormPtr<TForm>(form.release()));
        return result;
    }
    TForm* MainForm() const { return FForms.empty() ? nullptr : FForms.front().get(); }

    // Shows the main form and dispatches messages until it closes.
    void Run();
    // Dispatches every pending message, then returns.
    static void ProcessMessages();
    void ShowException(const std::exception& error);

private:
    void AddForm(TFormPtr<TForm> form);
    std::vector<TFormPtr<TForm>> FForms;
};

// The running application, or null; the layer reports exceptions through it.
TApplication* CurrentApplication();
