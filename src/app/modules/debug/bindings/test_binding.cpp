/*
 * Hands the container a factory for TestController, so registering builds no controller yet.
 */
#include "app/modules/debug/bindings/test_binding.h"

#include "app/modules/debug/controllers/test_controller.h"

void TestBinding::dependencies()
{
    kit::Container::instance().lazyPut<TestController>([] { return std::make_unique<TestController>(); });
}
