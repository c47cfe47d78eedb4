// Forms built from layouts: an XML document per form class (a "FORM"
// resource registered at start-up) holding the control tree with classes,
// names, properties and event names. Each control is bound to the form's
// field of the same name and each event to the form's handler of that name,
// through the form's binding table; a name that does not resolve, either
// way round, is an error.
#pragma once

#include "gui/Form.h"

#include <string>
#include <vector>

class TStream;

class TFormBindings {
public:
    template <class F, class C>
    TFormBindings& Field(std::string name, C* F::*field) {
        FFields.push_back({std::move(name), [field](TForm& form, TControl& control) {
                               C* typed = dynamic_cast<C*>(&control);
                               if (typed) static_cast<F&>(form).*field = typed;
                               return typed != nullptr;
                           }});
        return *this;
    }
    template <class F>
    TFormBindings& Handler(std::string name, void (F::*method)(TObject*)) {
        FHandlers.push_back({std::move(name), [method](TForm& form) -> TNotifyEvent {
                                 return [&form, method](TObject* sender) { (static_cast<F&>(form).*method)(sender); };
                             }, nullptr});
        return *this;
    }
    template <class F>
    TFormBindings& CloseHandler(std::string name, void (F::*method)(TObject*, TCloseAction&)) {
        FHandlers.push_back({std::move(name), nullptr, [method](TForm& form) -> TCloseEvent {
                                 return [&form, method](TObject* sender, TCloseAction& action) {
                                     (static_cast<F&>(form).*method)(sender, action);
                                 };
                             }});
        return *this;
    }

private:
    friend class TLayoutReader;
    struct TFieldBinding {
        std::string Name;
        std::function<bool(TForm&, TControl&)> Bind;
    };
    struct THandlerBinding {
        std::string Name;
        std::function<TNotifyEvent(TForm&)> Notify;
        std::function<TCloseEvent(TForm&)> Close;
    };
    std::vector<TFieldBinding> FFields;
    std::vector<THandlerBinding> FHandlers;
};

// Names the resource that holds the layout of a form class.
void RegisterFormResource(const std::string& formClass, const std::string& resourceName);

// Builds the form's controls from the registered layout of its class.
void LoadFormLayout(TForm& form, const std::string& formClass, const TFormBindings& bindings);
// The same from a layout document in a stream (read from its position).
void LoadFormLayout(TForm& form, TStream& layout, const std::string& formClass, const TFormBindings& bindings);
