// Creates the object of a QML file under `parent`, or fails the test with the component's errors.
function create(testCase, url, parent, properties) {
    var component = Qt.createComponent(url)
    if (component.status !== Component.Ready)
        testCase.fail(url + ": " + component.errorString())
    var object = testCase.createTemporaryObject(component, parent, properties)
    testCase.verify(object, url)
    return object
}
