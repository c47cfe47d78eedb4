// Reading a form layout: the control tree is built depth-first, each
// element's properties applied in document order before its children.
#include "gui/FormLayout.h"

#include "foundation/Unit_XmlNode.h"
#include "platform/Exceptions.h"
#include "platform/Handles.h"
#include "platform/Streams.h"
#include "gui/Bevel.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Edit.h"
#include "gui/Label.h"
#include "gui/ListBox.h"
#include "gui/ListView.h"
#include "gui/PageControl.h"
#include "gui/PaintBox.h"
#include "gui/Panel.h"
#include "gui/ProgressBar.h"
#include "gui/RadioButton.h"
#include "gui/RichMemo.h"

#include <map>

namespace {
std::map<std::string, std::string>& FormResources() {
    static std::map<std::string, std::string> resources;
    return resources;
}

template <class T>
TControl& Make(TWinControl& parent) {
    return parent.CreateChild<T>();
}

using TMaker = TControl& (*)(TWinControl&);
const std::map<std::string, TMaker> kControlClasses = {
    {"TBevel", Make<TBevel>},         {"TButton", Make<TButton>},         {"TCheckBox", Make<TCheckBox>},
    {"TEdit", Make<TEdit>},           {"TLabel", Make<TLabel>},           {"TListBox", Make<TListBox>},
    {"TListView", Make<TListView>},   {"TPageControl", Make<TPageControl>}, {"TPaintBox", Make<TPaintBox>},
    {"TPanel", Make<TPanel>},         {"TProgressBar", Make<TProgressBar>}, {"TRadioButton", Make<TRadioButton>},
    {"TRichMemo", Make<TRichMemo>},   {"TTabSheet", Make<TTabSheet>},
};
}  // namespace

class TLayoutReader {
public:
    TLayoutReader(TForm& form, const TFormBindings& bindings)
        : FForm(form), FBindings(bindings), FFieldUses(bindings.FFields.size()),
          FHandlerUses(bindings.FHandlers.size()) {}

    void Read(TXMLNode& root, const std::string& formClass) {
        if (root.GetValue("class", "") != formClass)
            throw Exception("The layout is not one of " + formClass);
        FForm.Name = root.GetValue("name", "");
        Apply(root, FForm);
        for (size_t i = 0; i < FFieldUses.size(); ++i)
            if (FFieldUses[i] == 0) throw Exception("No control named " + FBindings.FFields[i].Name + " in the layout");
        for (size_t i = 0; i < FHandlerUses.size(); ++i)
            if (FHandlerUses[i] == 0) throw Exception("No event is bound to " + FBindings.FHandlers[i].Name);
    }

private:
    void Apply(TXMLNode& node, TControl& control) {
        for (const auto& child : node.Children) {
            const std::string& key = child->Name;
            if (key == "class" || key == "name" || key == "control") continue;
            try {
                if (key.rfind("On", 0) == 0)
                    BindEvent(control, key, child->Value);
                else if (!control.SetProperty(key, child->Value))
                    throw Exception("Unknown property " + key);
            } catch (const Exception& e) {
                throw Exception(control.Name + ": " + e.Message);
            }
        }
        for (const auto& child : node.Children)
            if (child->Name == "control") Build(*child, control);
        control.Loaded();
    }

    void Build(TXMLNode& node, TControl& parent) {
        const std::string className = node.GetValue("class", ""), name = node.GetValue("name", "");
        auto* container = dynamic_cast<TWinControl*>(&parent);
        const auto maker = kControlClasses.find(className);
        if (!container) throw Exception(parent.Name + " cannot hold " + name);
        if (maker == kControlClasses.end()) throw Exception(name + ": unknown control class " + className);
        if (const std::string bounds = node.GetValue("Bounds", ""); !bounds.empty()) {
            // A value that is no place is reported when the property is applied.
            try {
                container->PlaceNextChild(LayoutBounds(bounds));
            } catch (const Exception&) {
            }
        }
        TControl& control = maker->second(*container);
        control.Name = name;
        BindField(control);
        Apply(node, control);
    }

    void BindField(TControl& control) {
        for (size_t i = 0; i < FBindings.FFields.size(); ++i) {
            if (FBindings.FFields[i].Name != control.Name) continue;
            if (!FBindings.FFields[i].Bind(FForm, control))
                throw Exception(control.Name + ": its field is not of class " + control.ClassName());
            ++FFieldUses[i];
            return;
        }
        throw Exception(control.Name + ": the form has no field of that name");
    }

    void BindEvent(TControl& control, const std::string& event, const std::string& handler) {
        for (size_t i = 0; i < FBindings.FHandlers.size(); ++i) {
            const auto& binding = FBindings.FHandlers[i];
            if (binding.Name != handler) continue;
            auto* form = dynamic_cast<TForm*>(&control);
            if (TNotifyEvent* target = control.FindEvent(event); target && binding.Notify)
                *target = binding.Notify(FForm);
            else if (TCloseEvent* close = form ? form->FindCloseEvent(event) : nullptr; close && binding.Close)
                *close = binding.Close(FForm);
            else
                throw Exception("cannot bind " + handler + " to " + event);
            ++FHandlerUses[i];
            return;
        }
        throw Exception("the form has no handler " + handler + " for " + event);
    }

    TForm& FForm;
    const TFormBindings& FBindings;
    std::vector<int> FFieldUses, FHandlerUses;
};

void RegisterFormResource(const std::string& formClass, const std::string& resourceName) {
    FormResources()[formClass] = resourceName;
}

void LoadFormLayout(TForm& form, const std::string& formClass, const TFormBindings& bindings) {
    const auto resource = FormResources().find(formClass);
    if (resource == FormResources().end()) throw Exception("No layout is registered for " + formClass);
    TResourceStream stream(resource->second, "FORM");
    LoadFormLayout(form, stream, formClass, bindings);
}

void LoadFormLayout(TForm& form, TStream& layout, const std::string& formClass, const TFormBindings& bindings) {
    TXMLFile document(layout, layout.GetSize() - layout.GetPosition(), true, false);
    form.SetLoading(true);
    TScopeExit loaded([&] { form.SetLoading(false); });
    TLayoutReader(form, bindings).Read(*document.Root(), formClass);
}
