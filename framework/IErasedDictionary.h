#pragma once
// A map seen without its key and value types. Keys and values travel as std::any; an empty any
// is a missing ("null") key or value.

#include <any>
#include <memory>

#include "framework/IErasedCollection.h"
#include "framework/IErasedDictionaryEnumerator.h"

namespace com::quennel::lumora {

class IErasedDictionary : public IErasedCollection {
public:
    // The value, or an empty any when the key is absent or of another type.
    virtual std::any Get(const std::any& key) const = 0;
    // Adds or replaces; a key or value of the wrong type fails with "Arg_WrongType".
    virtual void Set(const std::any& key, const std::any& value) = 0;
    virtual void Add(const std::any& key, const std::any& value) = 0;
    virtual bool Contains(const std::any& key) const = 0;
    virtual void Remove(const std::any& key) = 0;
    virtual void Clear() = 0;
    virtual bool IsReadOnly() const { return false; }
    virtual bool IsFixedSize() const { return false; }
    virtual const IErasedCollection& Keys() const = 0;
    virtual const IErasedCollection& Values() const = 0;
    virtual std::unique_ptr<IErasedDictionaryEnumerator> GetDictionaryEnumerator() const = 0;
};

}  // namespace com::quennel::lumora
