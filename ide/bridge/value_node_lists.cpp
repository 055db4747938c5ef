// The element operations of SEQUENCE OF and SET OF values, for values kept as arrays and as
// linked lists; the child nodes (one per element, `index` = position) stay in step.
#include <vector>

#include "ide/app/exception.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "runtime/api/initial_values.h"
#include "runtime/api/list_editing.h"
#include "runtime/api/type_api.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/whole_values.h"

namespace {

constexpr int InvalidComponentIndex = 14;
constexpr int IncorrectTypeHandle = 20;

bool isList(const TypeNode* type) {
    return type != nullptr && (type->kind() == TypeNode::KindSequenceOf || type->kind() == TypeNode::KindSetOf);
}

}  // namespace

ValueNode* ValueNode::insertElement(int index, ValueNode* source) {
    if (!isList(type_) || type_->components().isEmpty())
        return nullptr;
    children();
    listLength_ = -1;
    if (index < 0 || index > children_.size())
        throwApiError(InvalidComponentIndex);
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (world == nullptr)
        throwApiError(IncorrectTypeHandle);
    if (vyrIaIsLinkedList(world, type_->handle())) {
        insertLinkedElements(index, 1, source);
        return index < children_.size() ? children_[index] : nullptr;
    }
    // A new entry at the end; then each element from there down to `index` takes the value of
    // the one before it, and the element at `index` the new value.
    auto* appended = new ValueNode(type_->components().first()->type(), this, children_.size(), nullptr);
    children_.append(appended);
    try {
        for (int i = children_.size() - 1; i >= index; --i) {
            ValueNode* child = children_[i];
            if (i > index) {
                child->setValueCopy(children_[i - 1]->value_);
            } else if (source != nullptr && source->value_ != nullptr) {
                // The list takes over what it stores: it gets a copy, the source keeps its own.
                child->clearContents(false);
                child->setValueCopy(source->value_);
            } else {
                child->createEmptyValue();
            }
        }
    } catch (const Exception& failure) {
        const int last = children_.size() - 1;
        if (last >= 0 && children_[last] == appended) {
            children_.removeAt(last);
            delete appended;
        }
        refreshChildValues();
        throw Exception(failure);
    }
    return children_[index];
}

void ValueNode::insertLinkedElements(int index, int count, ValueNode* source) {
    // The element nodes built so far are kept in step below: those not built yet are built
    // first, and the count is read again afterwards.
    completeList();
    listLength_ = -1;
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (world == nullptr || !isList(type_) || type_->components().isEmpty())
        throwApiError(IncorrectTypeHandle);
    if (index < 0 || count < 0)
        throwApiError(InvalidComponentIndex);
    if (count == 0)
        return;
    VyrConstraintPath record;
    collectPathConstraints(&record);
    void* value = value_;
    void* firstNew = nullptr;
    const int code = vyrIaInsertElements(world, type_->handle(), source != nullptr ? source->value_ : nullptr,
                                         uint32_t(index), uint32_t(count), &value, &firstNew, &record);
    if (code != 0)
        throwApiError(code);
    // The list may have moved (or been made): its holder learns the new value first.
    setValue(value);
    if (!children_.isEmpty()) {
        TypeComponent* component = type_->components().first();
        uintptr_t cursor = reinterpret_cast<uintptr_t>(firstNew);
        int inserted = 0;
        while (inserted < count && cursor != 0) {
            insertChildNode(component, index + inserted, &cursor);
            ++inserted;
        }
        for (int i = index + inserted; i < children_.size(); ++i)
            children_[i]->index_ = i;
    }
    refreshChildValues();
}

void ValueNode::setElementCount(int count) {
    if (!isList(type_) || type_->components().isEmpty())
        return;
    if (count < 0)
        throwApiError(InvalidComponentIndex);
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (world == nullptr)
        throwApiError(IncorrectTypeHandle);
    completeList();
    listLength_ = -1;
    if (vyrIaIsLinkedList(world, type_->handle())) {
        VyrConstraintPath record;
        collectPathConstraints(&record);
        uint32_t changed = uint32_t(count);
        void* value = value_;
        void* firstNew = nullptr;
        const int code = vyrIaReplaceElements(world, type_->handle(), &changed, &value, &firstNew, &record);
        if (code != 0)
            throwApiError(code);
        setValue(value);
        if (!children_.isEmpty()) {
            if (children_.size() > count) {
                while (children_.size() > count) {
                    ValueNode* gone = children_[children_.size() - 1];
                    children_.removeAt(children_.size() - 1);
                    delete gone;
                }
            } else {
                TypeComponent* component = type_->components().first();
                uintptr_t cursor = reinterpret_cast<uintptr_t>(firstNew);
                for (uint32_t added = 0; added < changed && cursor != 0; ++added)
                    insertChildNode(component, children_.size(), &cursor);
            }
        }
        refreshChildValues();
        return;
    }
    children();
    for (int i = children_.size(); i < count; ++i)
        insertElement(i, nullptr);
    while (children_.size() > count) {
        const int before = children_.size();
        removeChild(count);
        if (children_.size() == before)
            break;  // nothing could be removed there
    }
}

void ValueNode::moveElements(int first, int last, int to) {
    if (!isList(type_))
        return;
    children();
    listLength_ = -1;
    if (first < 0 || last < first || to < 0 || last - first + to >= children_.size())
        throwApiError(InvalidComponentIndex);
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (world == nullptr)
        throwApiError(IncorrectTypeHandle);
    const int count = children_.size();
    const int run = last - first + 1;
    // The new order of the old positions: the run at `to`, the others around it in order.
    std::vector<int> order(size_t(count), -1);
    for (int k = 0; k < run; ++k)
        order[size_t(to + k)] = first + k;
    int next = 0;
    for (int row = 0; row < count; ++row) {
        if (order[size_t(row)] >= 0)
            continue;
        while (next >= first && next <= last)
            ++next;
        order[size_t(row)] = next++;
    }
    QList<ValueNode*> rebuilt;
    for (int row = 0; row < count; ++row)
        rebuilt.append(children_[order[size_t(row)]]);

    void* value = value_;
    if (vyrIaIsLinkedList(world, type_->handle())) {
        // The run-time's run ends before its `last`.
        const int code =
            vyrIaMoveElements(world, type_->handle(), &value, uint32_t(first), uint32_t(last + 1), uint32_t(to));
        if (code != 0)
            throwApiError(code);
    } else {
        std::vector<void*> copies(size_t(count), nullptr);
        int code = 0;
        for (int row = 0; row < count && code == 0; ++row) {
            ValueNode* child = rebuilt[row];
            code = vyrIaCopyValue(world, child->type_->handle(), child->value_, &copies[size_t(row)]);
        }
        int stored = 0;
        for (; code == 0 && stored < count; ++stored) {
            code = vyrIaPutComponent(world, type_->handle(), copies[size_t(stored)], uint32_t(stored), &value);
            if (code == 0)
                copies[size_t(stored)] = nullptr;
        }
        if (code != 0) {
            for (int row = 0; row < count; ++row)
                if (copies[size_t(row)] != nullptr)
                    vyrIaFreeValue(world, rebuilt[row]->type_->handle(), copies[size_t(row)]);
            refreshChildValues();
            throwApiError(code);
        }
    }
    for (int row = 0; row < count; ++row) {
        children_[row] = rebuilt[row];
        rebuilt[row]->index_ = row;
        rebuilt[row]->value_ = nullptr;  // read again below
    }
    setValue(value);
    refreshChildValues();
}
