# The lint names the file and the JSON path of a problem in a broken copy of the shipped data.
file(REMOVE_RECURSE ${OUT})
file(COPY ${ASSETS}/ DESTINATION ${OUT})
file(WRITE ${OUT}/scenes/MySplash.json
     "{ \"objects\": [ { \"name\": \"GameManager\", \"components\": [ { \"type\": \"GameManager\", \"isTesting\": 3 } ] } ] }")
execute_process(COMMAND ${LINT} --assets-dir ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the lint passed a broken file")
endif()
if(NOT out MATCHES "scenes/MySplash.json: /objects/0\\(GameManager\\)/components/0\\(GameManager\\)/isTesting: expected a boolean")
  message(FATAL_ERROR "unexpected lint output: ${out}")
endif()

# A scene name a field refers to must be in the build list.
file(REMOVE_RECURSE ${OUT})
file(COPY ${ASSETS}/ DESTINATION ${OUT})
file(WRITE ${OUT}/scenes/Extra.json
     "{ \"objects\": [ { \"name\": \"Advice\", \"components\": [ { \"type\": \"Health\", \"NextScene\": \"Nowhere\" } ] } ] }")
execute_process(COMMAND ${LINT} --assets-dir ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT out MATCHES "scenes/Extra.json: /objects/0\\(Advice\\)/components/0\\(Health\\)/NextScene: scene 'Nowhere' is not in the build list")
  message(FATAL_ERROR "the lint passed a scene name outside the build list: ${out}")
endif()

# So must a scene name a call passes, and a call's constant must be within its operation's range.
file(WRITE ${OUT}/scenes/Extra.json
     "{ \"objects\": [ { \"name\": \"Menu\", \"components\": [ { \"type\": \"SharedUI\" }, { \"type\": \"SplashScript\" }, { \"type\": \"Button\", \"onClick\": [ { \"target\": \"self#SharedUI\", \"op\": \"SetNextSceneIndex\", \"arg\": \"Nowhere\" }, { \"target\": \"self#SplashScript\", \"op\": \"StartMode\", \"arg\": 7 } ] } ] } ] }")
execute_process(COMMAND ${LINT} --assets-dir ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(expected
    "scenes/Extra.json: /objects/0\\(Menu\\)/components/2\\(Button\\)/onClick/0/arg: scene 'Nowhere' is not in the build list"
    "scenes/Extra.json: /objects/0\\(Menu\\)/components/2\\(Button\\)/onClick/1/arg: 7 is outside the field's range 0 to 2")
  if(rc EQUAL 0 OR NOT out MATCHES "${expected}")
    message(FATAL_ERROR "the lint missed '${expected}': ${out}")
  endif()
endforeach()
file(REMOVE ${OUT}/scenes/Extra.json)

# A relay call the loader cannot bind is a data error too, reported where the call is written.
file(WRITE ${OUT}/prefabs/merge/Coin.json
     "{ \"name\": \"Coin\", \"components\": [ { \"type\": \"Collectable\" }, { \"type\": \"ContactRelay\", \"onContact\": [ { \"target\": \"self#Collectable\", \"op\": \"Colect\" }, { \"target\": \"other/Kid\", \"op\": \"SetActive\", \"arg\": 1 } ] } ] }")
execute_process(COMMAND ${LINT} --assets-dir ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(expected
    "prefabs/merge/Coin.json: /components/1\\(ContactRelay\\)/onContact/0: 'Collectable' has no operation 'Colect'"
    "prefabs/merge/Coin.json: /components/1\\(ContactRelay\\)/onContact/1: \"other\" takes no child path")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "the lint missed '${expected}': ${out}")
  endif()
endforeach()
